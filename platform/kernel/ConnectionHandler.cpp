// The connection handler: stores the client's procedures and raises them, releasing a replaced
// context only once none of its procedures runs.
#include "platform/kernel/ConnectionHandler.h"

namespace aveloth {
namespace {

// Holds one set of client procedures with its context and calls through it. Each raising method
// hands a lambda to Raise, which counts the calls in progress in running_. SetCallbacks swaps the
// set, and while that count is above zero it parks the old one in retired_. The outermost Raise
// then releases what was parked, and the destructor releases whatever is left.
void ReleaseContext(const AvConnectionCallbacks& callbacks) {
  if (callbacks.release != nullptr) callbacks.release(callbacks.context);
}

}  // namespace

ConnectionHandlerObject::~ConnectionHandlerObject() {
  for (const AvConnectionCallbacks& old : retired_) ReleaseContext(old);
  ReleaseContext(callbacks_);
}

int32_t ConnectionHandlerObject::QueryInterface(const AvGuid* iid, void** out) noexcept {
  // QueryOne would refuse this id, so it is answered first. The pointer stored is a
  // ConnectionHandlerObject*, and the asker must cast it back to that type. Null arguments fall
  // through to QueryOne for E_POINTER.
  if (out != nullptr && iid != nullptr && *iid == IID_KernelConnectionHandler) {
    AddRef();
    *out = this;
    return S_OK;
  }
  return QueryOne<IConnectionHandler>(this, IID_IConnectionHandler, iid, out);
}

int32_t ConnectionHandlerObject::SetCallbacks(const AvConnectionCallbacks* callbacks) noexcept {
  return Guarded([&] {
    const AvConnectionCallbacks old = callbacks_;
    callbacks_ = callbacks != nullptr ? *callbacks : AvConnectionCallbacks{};
    // A procedure that replaces the set from inside itself still uses the old context: running_ is
    // 1, so the old set waits.
    if (running_ > 0) {
      retired_.push_back(old);
    } else {
      ReleaseContext(old);
    }
    return S_OK;
  });
}

template <class F>
int32_t ConnectionHandlerObject::Raise(F&& call) {
  ++running_;
  // The lambdas take the set by value, so a SetCallbacks made during the call cannot change what
  // they hold.
  const int32_t status = call(callbacks_);
  --running_;
  // With nested raises the count goes 2, 1, 0, and only the last step releases.
  if (running_ == 0) ReleaseRetired();
  return status;
}

void ConnectionHandlerObject::ReleaseRetired() {
  while (!retired_.empty()) {
    const AvConnectionCallbacks old = retired_.back();
    // Taken out before its release runs, so client code that re-enters the handler cannot release
    // it twice.
    retired_.pop_back();
    ReleaseContext(old);
  }
}

int32_t ConnectionHandlerObject::RaiseConnected(IConnection* connection) {
  return Raise([&](const AvConnectionCallbacks c) {
    return c.connected != nullptr ? c.connected(c.context, connection) : S_OK;
  });
}

int32_t ConnectionHandlerObject::RaiseClosed(IConnection* connection) {
  return Raise([&](const AvConnectionCallbacks c) {
    return c.closed != nullptr ? c.closed(c.context, connection) : S_OK;
  });
}

int32_t ConnectionHandlerObject::RaiseReceived(IConnection* connection, IMessageReader* reader) {
  return Raise([&](const AvConnectionCallbacks c) {
    return c.received != nullptr ? c.received(c.context, connection, reader) : S_OK;
  });
}

int32_t ConnectionHandlerObject::RaiseSent(IConnection* connection) {
  return Raise([&](const AvConnectionCallbacks c) {
    return c.sent != nullptr ? c.sent(c.context, connection, nullptr) : S_OK;
  });
}

int32_t ConnectionHandlerObject::RaiseError(IConnection* connection, int32_t code, const char* text,
                                            uint32_t length) {
  return Raise([&](const AvConnectionCallbacks c) {
    return c.error != nullptr ? c.error(c.context, connection, code, text, length) : S_OK;
  });
}

}  // namespace aveloth
