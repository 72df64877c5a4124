// A fixed set of threads taking jobs in the order given, with a bound on
// the jobs waiting: a job beyond it is refused at once rather than piled up.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace host::http {

class WorkerPool {
public:
    WorkerPool(size_t threads, size_t mostWaiting);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the job; false when mostWaiting jobs wait already or the pool stops.
    bool submit(std::function<void()> job);
    // Lets the jobs running finish, drops those waiting, and joins the threads.
    void stop();

private:
    void work();

    size_t mostWaiting_;
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace host::http
