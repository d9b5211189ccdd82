#pragma once
// The root of the class chain below ConsoleObject: every console class (and so every GUI control)
// is a SimComponent. It carries no state of its own.

class SimComponent {
public:
  virtual ~SimComponent() = default;
};
