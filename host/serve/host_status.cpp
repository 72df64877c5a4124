// The host's statuses by the names the page's state gives them: the
// server's, and the in-page host's (host/web/), alike.
#include "host/serve/session_driver.h"

namespace host::serve {

const char* statusName(HostStatus status)
{
    switch (status) {
    case HostStatus::Starting:
        return "starting";
    case HostStatus::Ready:
        return "ready";
    case HostStatus::Busy:
        return "busy";
    case HostStatus::NotAnswering:
        return "not-answering";
    case HostStatus::Ended:
        return "ended";
    }
    return "ended";
}

}  // namespace host::serve
