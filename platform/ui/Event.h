// Multicast events: handlers run in connection order; a scoped connection removes its handler.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

namespace detail {
struct SlotBase {
  bool alive = true;
};
}  // namespace detail

// Disconnects its handler when destroyed (or on Disconnect()). Movable, not copyable.
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
  Connection(Connection&&) = default;
  Connection& operator=(Connection&& o) {
    if (this != &o) {
      Disconnect();
      slot_ = std::move(o.slot_);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }
  void Disconnect() {
    if (auto s = slot_.lock()) s->alive = false;
    slot_.reset();
  }
  bool Connected() const {
    auto s = slot_.lock();
    return s && s->alive;
  }

 private:
  std::weak_ptr<detail::SlotBase> slot_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // A handler that lives as long as the event (the form's own handlers).
  void On(Handler handler) { Add(std::move(handler)); }
  // A handler that lives as long as the returned connection.
  [[nodiscard]] Connection Connect(Handler handler) { return Connection(Add(std::move(handler))); }

  // Runs every live handler in connection order. Handlers connected or disconnected while it
  // runs take effect from the next emission (a disconnected one is skipped at once).
  void Emit(Args... args) const {
    const auto slots = slots_;  // a handler may connect or disconnect
    for (const auto& slot : slots)
      if (slot->alive) slot->fn(args...);
  }
  bool Empty() const {
    for (const auto& slot : slots_)
      if (slot->alive) return false;
    return true;
  }

 private:
  struct Slot : detail::SlotBase {
    Handler fn;
  };
  std::shared_ptr<Slot> Add(Handler handler) {
    std::erase_if(slots_, [](const auto& s) { return !s->alive; });
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(handler);
    slots_.push_back(slot);
    return slot;
  }
  std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace ui
