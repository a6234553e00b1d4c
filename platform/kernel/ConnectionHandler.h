// The connection handler object: the client's five procedures and the raising of them.
#pragma once

#include <vector>

#include "platform/kernel/ComObject.h"
#include "platform/kernel/include/AvelothAbi.h"

namespace aveloth {

// Answers this id with the handler object itself, so a connection can tell its own kernel's
// handlers from any other implementation.
// {B8928719-85CF-48BB-A952-BB78EFE1B660}
inline constexpr AvGuid IID_KernelConnectionHandler = {
    0xB8928719, 0x85CF, 0x48BB, {0xA9, 0x52, 0xBB, 0x78, 0xEF, 0xE1, 0xB6, 0x60}};

class ConnectionHandlerObject final : public IConnectionHandler,
                                      public RefCounted<ConnectionHandlerObject> {
 public:
  ConnectionHandlerObject() = default;
  ~ConnectionHandlerObject();
  ConnectionHandlerObject(const ConnectionHandlerObject&) = delete;
  ConnectionHandlerObject& operator=(const ConnectionHandlerObject&) = delete;

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override;
  uint32_t AddRef() noexcept override { return AddRefImpl(); }
  uint32_t Release() noexcept override { return ReleaseImpl(); }
  int32_t SetCallbacks(const AvConnectionCallbacks* callbacks) noexcept override;

  // Each raises one procedure (S_OK when it is null) and returns its status. The caller holds a
  // reference to the handler for the duration.
  int32_t RaiseConnected(IConnection* connection);
  int32_t RaiseClosed(IConnection* connection);
  int32_t RaiseReceived(IConnection* connection, IMessageReader* reader);
  int32_t RaiseSent(IConnection* connection);
  int32_t RaiseError(IConnection* connection, int32_t code, const char* text, uint32_t length);

 private:
  template <class F>
  int32_t Raise(F&& call);
  // Releases contexts that were replaced while a procedure ran, once none runs.
  void ReleaseRetired();

  AvConnectionCallbacks callbacks_{};
  int running_ = 0;
  std::vector<AvConnectionCallbacks> retired_;
};

}  // namespace aveloth
