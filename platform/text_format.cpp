// formatText: the Windows user library's formatter in the deliverables, the C
// library's natively. Only integer conversions are used, where both agree.
#include "platform/platform.h"

#include <stdarg.h>

#if defined(_WIN32)
#include <windows.h>

int formatText(char* out, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int written = wvsprintfA(out, format, arguments);
    va_end(arguments);
    return written;
}

#else
#include <stdio.h>

int formatText(char* out, const char* format, ...)
{
    // The Windows formatter writes at most 1024 bytes; keep the same bound.
    va_list arguments;
    va_start(arguments, format);
    int written = vsnprintf(out, 1024, format, arguments);
    va_end(arguments);
    return written;
}

#endif
