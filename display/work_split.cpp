// Work split between threads: a few workers, started once and kept, take the parts of a job
// while the calling thread does the first part; RunSplit returns when every part is done.
// Starting a thread costs about a millisecond, so the workers wait for the next job instead
// of ending. Used by the drawing walk and the fill for work whose parts touch nothing in common.
#include "display/disp_device.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const unsigned kMostParts = 4;

struct SplitPool {
  std::mutex lock;
  std::condition_variable start, done;
  void (*job)(void* context, unsigned part) = nullptr;  // null: no job running
  void* context = nullptr;
  unsigned parts = 0;  // parts of the running job
  unsigned next = 0;   // the next part to take
  unsigned left = 0;   // parts taken by workers and not finished
  unsigned workers = 0;
};

// Never freed: the workers wait on it until the process ends.
SplitPool& Pool() {
  static SplitPool* pool = new SplitPool;
  return *pool;
}

void Work() {
  SplitPool& p = Pool();
  std::unique_lock<std::mutex> hold(p.lock);
  for (;;) {
    p.start.wait(hold, [&p] { return p.job && p.next < p.parts; });
    const unsigned part = p.next++;
    ++p.left;
    void (*job)(void*, unsigned) = p.job;
    void* context = p.context;
    hold.unlock();
    job(context, part);
    hold.lock();
    if (--p.left == 0 && p.next >= p.parts) p.done.notify_all();
  }
}

}  // namespace

unsigned SplitThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores < 2) return 1;
  return cores < kMostParts ? cores : kMostParts;
}

void RunSplit(unsigned parts, void (*job)(void* context, unsigned part), void* context) {
  SplitPool& p = Pool();
  std::unique_lock<std::mutex> hold(p.lock);
  if (parts <= 1 || p.job) {
    // one part, or a job running already (a split from another thread): all parts here
    hold.unlock();
    for (unsigned k = 0; k < (parts ? parts : 1); ++k) job(context, k);
    return;
  }
  while (p.workers + 1 < parts && p.workers + 1 < kMostParts) {
    try {
      std::thread(Work).detach();
    } catch (...) {
      break;  // no more threads to be had: the parts left are done here
    }
    ++p.workers;
  }
  p.job = job;
  p.context = context;
  p.parts = parts;
  p.next = 1;
  p.left = 0;
  hold.unlock();
  p.start.notify_all();
  job(context, 0);
  hold.lock();
  // parts no worker took yet are done here
  while (p.next < p.parts) {
    const unsigned part = p.next++;
    hold.unlock();
    job(context, part);
    hold.lock();
  }
  p.done.wait(hold, [&p] { return p.left == 0; });
  p.job = nullptr;
}
