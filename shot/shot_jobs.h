#pragma once
// The pictures of a whole pack, drawn by a few worker processes at once,
// as many as the machine has cores for. The units that draw them keep
// their state in the process (one machine, one SB, one view), so they run
// in processes, never in threads of one; but each worker draws its whole
// share of the pictures, one after the other in a fresh run of the units
// each, from the one listing of the pack it reads when it starts. Forked
// from a process of one thread, a worker has what its parent had read.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shot {

// The cores this process may run on (sched_getaffinity: a container's or
// taskset's share, not the machine's), at least 1.
int usable_cores();

// Runs `work` for each item of [0, count), shared among `workers` forked
// processes: each calls `begin` once, then takes the next item not yet
// taken, one after the other, so that each takes its items in their order
// and a worker that gets less of the machine takes fewer. Each item's result (whatever bytes `work`
// returns) is handed to `done` in this process as it comes. What the
// workers write on standard error is handed to `said`, whole lines at a
// time, so that nothing of two workers' lines is mixed. Returns, by item,
// whether it got its result: false for those of a worker that could not
// start or was ended (by a signal, with its signal in `ended_by`) before
// it had drawn them (the ones it had taken, and those no worker took).
struct WorkerEnds {
  std::vector<bool> finished;
  std::vector<int> ended_by;  // by item: the signal that ended its worker, or 0
};
WorkerEnds run_workers(std::size_t count, int workers, const std::function<void()>& begin,
                       const std::function<std::string(std::size_t item)>& work,
                       const std::function<void(std::size_t item, std::string result)>& done,
                       const std::function<void(std::string_view lines)>& said);

}  // namespace shot
