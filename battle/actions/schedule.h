#pragma once
// Waits that keep to a timetable. A plain wait ends at the first frame at or after its length,
// so a run of them gathers what each one overshoots: at 60 frames a second, twenty waits of
// 0.1 s take a third of a second too long. A schedule counts every wait from its own start
// instead, so the n-th wait ends at the first frame at or after start + the lengths so far.

#include "platform/engine/routine.h"
#include "platform/engine/world.h"

namespace battle {

class Schedule {
 public:
  // In scaled game time, from now.
  Schedule() : m_due(engine::Time::timeAsDouble()) {}

  // The wait until `seconds` after the previous one's due time.
  engine::WaitForSeconds Next(double seconds) {
    m_due += seconds;
    return engine::WaitForSeconds(static_cast<float>(m_due - engine::Time::timeAsDouble()));
  }

 private:
  double m_due;
};

}  // namespace battle
