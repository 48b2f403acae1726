#pragma once
// One frame of the game's loop over a task list: both passes inside the frame's bracket, so
// tasks killed during the frame are freed at its end as in the program.
#include "engine/task_manager.h"

inline void RunTaskFrame(CTaskManager& tasks) {
  tasks.BeginFrame();
  tasks.Run(0);
  tasks.Run(1);
  tasks.EndFrame();
}
