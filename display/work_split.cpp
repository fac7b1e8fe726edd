// Work split between threads: a few workers, started once and kept, take the parts of a job
// while the calling thread does the first part; RunSplit returns when every part is done.
// Starting a thread costs about a millisecond, so the workers wait for the next job instead
// of ending. Used by the drawing walk and the fill for work whose parts touch nothing in common.
// A worker that cannot be started leaves its parts to the threads there are (at the least the
// calling thread), with the same results.
#include "display/disp_device.h"

#include "core/sys_check.h"

#include <condition_variable>
#include <mutex>

SplitThreadMakerProc SplitThreadMaker = CreateThread;

namespace {

const unsigned kMostParts = 4;
// After a worker could not be started, this many splits run with the workers there are
// before another start is tried (a failure is traced once, not in every frame).
const unsigned kSplitsBeforeRetry = 256;

struct SplitPool {
  std::mutex lock;
  std::condition_variable start, done;
  void (*job)(void* context, unsigned part) = nullptr;  // null: no job running
  void* context = nullptr;
  unsigned parts = 0;  // parts of the running job
  unsigned next = 0;   // the next part to take
  unsigned left = 0;   // parts taken by workers and not finished
  unsigned workers = 0;
  HANDLE threads[kMostParts] = {};  // the workers' threads
  bool quit = false;                // the workers end (EndSplitWorkers)
  unsigned retryIn = 0;             // splits left before a start is tried again
};

// Never freed: the workers wait on it until the process ends.
SplitPool& Pool() {
  static SplitPool* pool = new SplitPool;
  return *pool;
}

DWORD WINAPI Work(LPVOID) {
  SplitPool& p = Pool();
  std::unique_lock<std::mutex> hold(p.lock);
  for (;;) {
    p.start.wait(hold, [&p] { return p.quit || (p.job && p.next < p.parts); });
    if (p.quit) return 0;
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

// Workers started until there is one for every part but the caller's; the lock is held.
void StartWorkers(SplitPool& p, unsigned parts) {
  if (p.retryIn > 0) {
    --p.retryIn;
    return;
  }
  while (p.workers + 1 < parts && p.workers + 1 < kMostParts) {
    HANDLE thread = KX_CHECK(SplitThreadMaker(nullptr, 0, Work, nullptr, 0, nullptr));
    if (!thread) {
      p.retryIn = kSplitsBeforeRetry;  // the parts left are done by the threads there are
      return;
    }
    p.threads[p.workers++] = thread;
  }
}

}  // namespace

unsigned SplitThreads() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const unsigned cores = info.dwNumberOfProcessors;
  if (cores < 2) return 1;
  return cores < kMostParts ? cores : kMostParts;
}

unsigned SplitWorkers() {
  SplitPool& p = Pool();
  std::lock_guard<std::mutex> hold(p.lock);
  return p.workers;
}

void EndSplitWorkers() {
  SplitPool& p = Pool();
  std::unique_lock<std::mutex> hold(p.lock);
  p.quit = true;
  hold.unlock();
  p.start.notify_all();
  hold.lock();
  for (unsigned k = 0; k < p.workers; ++k) {
    HANDLE thread = p.threads[k];
    p.threads[k] = nullptr;
    hold.unlock();
    KX_CHECK_NOT(WaitForSingleObject(thread, INFINITE), WAIT_FAILED);
    KX_CHECK(CloseHandle(thread));
    hold.lock();
  }
  p.workers = 0;
  p.quit = false;
  p.retryIn = 0;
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
  StartWorkers(p, parts);
  p.job = job;
  p.context = context;
  p.parts = parts;
  p.next = 1;
  p.left = 0;
  hold.unlock();
  p.start.notify_all();
  job(context, 0);
  hold.lock();
  // parts no worker took yet (or every part but the first, with no worker) are done here
  while (p.next < p.parts) {
    const unsigned part = p.next++;
    hold.unlock();
    job(context, part);
    hold.lock();
  }
  p.done.wait(hold, [&p] { return p.left == 0; });
  p.job = nullptr;
}
