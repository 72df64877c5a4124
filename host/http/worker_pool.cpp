/*
 * Runs jobs on a fixed set of threads fed from one queue, which a mutex guards together with the
 * stop flag. submit() adds at the back and wakes one thread; work() takes from the front and runs
 * the job with the lock released, so jobs overlap.
 */
#include "host/http/worker_pool.h"

namespace host::http {

WorkerPool::WorkerPool(size_t threads, size_t mostWaiting) : mostWaiting_(mostWaiting)
{
    for (size_t n = 0; n < threads; ++n) {
        threads_.emplace_back([this] { work(); });
    }
}

WorkerPool::~WorkerPool()
{
    stop();
}

bool WorkerPool::submit(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (stopping_ || waiting_.size() >= mostWaiting_) {
            return false;
        }
        waiting_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
}

void WorkerPool::stop()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
        waiting_.clear();
    }
    ready_.notify_all();
    for (std::thread& thread : threads_) {
        // A thread already joined is skipped, so the destructor may follow an explicit stop().
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void WorkerPool::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> guard(lock_);
            ready_.wait(guard, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // An exception leaving a job would end the process, so jobs catch their own.
        job();
    }
}

}  // namespace host::http
