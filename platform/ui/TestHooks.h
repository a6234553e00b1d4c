// Hooks for tests: a callback at the start of every modal loop.
#pragma once

#include <functional>

namespace ui {

class Form;

class TestHooks {
 public:
  // Called once at the start of every modal loop with the form; an empty function removes it.
  static void OnModal(std::function<void(Form&)> callback);
  static void RunOnModal(Form& form);
};

}  // namespace ui
