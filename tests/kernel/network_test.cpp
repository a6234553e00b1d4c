// The kernel's connections over loopback: callback order and timing, framing, failures, release
// and close, nested and aborted Polls, and the send queue's bound.
#include <gtest/gtest.h>
#include <netdb.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sys/Sys.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/support/Seams.h"

namespace {

using kerneltest::ClosedLoopbackPort;
using kerneltest::Event;
using kerneltest::Frame;
using kerneltest::KernelUnderTest;
using kerneltest::LoopbackListener;
using kerneltest::PeerSocket;
using kerneltest::RawFrame;
using kerneltest::Recorder;
using kerneltest::Ref;

// A connection to a listener, accepted and reported connected.
struct Connected {
  // Members are destroyed in reverse order, so the connection is released while the recorder it
  // raises events into still exists.
  Recorder recorder;
  Ref<IConnection> connection;
  PeerSocket peer;
};

// Returns void because the ASSERT macros need it. A fatal failure leaves only this function, so
// callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop their own test too. Connected can be
// raised before Accept, since the system completes a TCP handshake for a listening socket by
// itself.
void ConnectAndAccept(KernelUnderTest& k, LoopbackListener& listener, Connected& c) {
  c.connection = k.Connect("127.0.0.1", listener.port(), c.recorder);
  ASSERT_TRUE(k.PollUntil([&] { return c.recorder.Count(Event::Connected) == 1; }));
  c.peer = listener.Accept();
  ASSERT_TRUE(c.peer.valid());
}

TEST(KernelNetwork, RaisesConnectedOnlyInsidePollAndSendsWhatWasQueuedWhileConnecting) {
  KernelUnderTest k;
  LoopbackListener listener;
  Recorder r;
  Ref<IConnection> c = k.Connect("127.0.0.1", listener.port(), r);
  // Connect, SetHandler, Send and Flush raise nothing, even once the connect has completed.
  EXPECT_EQ(c->Send(k.Writer({8, 1, 2}).get(), 0), S_OK);
  EXPECT_EQ(c->Flush(), S_OK);
  PeerSocket peer = listener.Accept();
  ASSERT_TRUE(peer.valid());
  // The accept has shown that the connect is complete, so this Flush, unlike the first, has a live
  // socket to work on and must still raise nothing.
  EXPECT_EQ(c->Flush(), S_OK);
  EXPECT_EQ(r.Summary(), "");

  ASSERT_TRUE(k.PollUntil([&] { return r.Count(Event::Sent) == 1; }));
  EXPECT_EQ(r.Summary(), "Connected Sent");
  EXPECT_EQ(peer.ReadFrame(), (std::vector<int32_t>{8, 1, 2}));

  // An empty writer sends nothing.
  EXPECT_EQ(c->Send(k.Writer({}).get(), 0), S_OK);
  EXPECT_EQ(c->Send(k.Writer({38}).get(), 0), S_OK);
  // Were the empty writer sent as a frame, it would be read here first. No Poll runs between the
  // Send and this read, so the frame has to leave without one.
  EXPECT_EQ(peer.ReadFrame(), (std::vector<int32_t>{38}));
}

TEST(KernelNetwork, AFrameWrittenOneByteAtATimeIsReceivedOnce) {
  KernelUnderTest k;
  LoopbackListener listener;
  Connected c;
  ASSERT_NO_FATAL_FAILURE(ConnectAndAccept(k, listener, c));
  const std::string frame = Frame({29, -1, 2147483647});
  // The Polls between bytes keep meeting an unfinished frame, so the partial length and the
  // partial body must be kept from one Poll to the next.
  for (char byte : frame) {
    ASSERT_TRUE(c.peer.SendRaw(std::string(1, byte)));
    for (int i = 0; i < 3; ++i) k.kernel()->Poll();
  }
  ASSERT_TRUE(k.PollUntil([&] { return c.recorder.Count(Event::Received) == 1; }));
  // Further Polls would show a second delivery if the finished frame were left in the buffer.
  for (int i = 0; i < 5; ++i) k.kernel()->Poll();
  EXPECT_EQ(c.recorder.Summary(), "Connected Received(29,-1,2147483647)");
}

TEST(KernelNetwork, TwoFramesInOneSegmentAreReceivedInOrderThenThePeerCloses) {
  KernelUnderTest k;
  LoopbackListener listener;
  Connected c;
  ASSERT_NO_FATAL_FAILURE(ConnectAndAccept(k, listener, c));
  ASSERT_TRUE(c.peer.SendRaw(Frame({1, 10}) + Frame({2, 20, 21})));
  ASSERT_TRUE(k.PollUntil([&] { return c.recorder.Count(Event::Received) == 2; }));
  EXPECT_EQ(c.recorder.Summary(), "Connected Received(1,10) Received(2,20,21)");

  ASSERT_TRUE(c.peer.SendRaw(Frame({3}) + Frame({4})));
  // Closing right behind the data lets one Poll find both the frames and the end of the stream;
  // the frames must still be raised first.
  c.peer.Close();
  ASSERT_TRUE(k.PollUntil([&] { return c.recorder.Count(Event::Closed) == 1; }));
  EXPECT_EQ(c.recorder.Summary(),
            "Connected Received(1,10) Received(2,20,21) Received(3) Received(4) Closed");
  // Nothing after closed, and the handler's context is let go.
  for (int i = 0; i < 5; ++i) k.kernel()->Poll();
  // One Connected, four Received and one Closed make six.
  EXPECT_EQ(c.recorder.events.size(), 6u);
  EXPECT_EQ(c.recorder.contextReleases, 1);
}

TEST(KernelNetwork, AMalformedFrameDeliversTheFramesBeforeItThenErrorFourAndClosed) {
  struct Case {
    const char* name;
    std::string bad;
  };
  // RawFrame takes the declared length apart from the body, so the two can disagree. 1'048'577 is
  // one byte above 1 MiB and that many bytes never arrive, so the length alone must cause the
  // error. The bodies are built with an explicit size because a zero byte would otherwise end the
  // string early.
  const std::vector<Case> cases = {
      {"length 0", RawFrame(0, "")},
      {"length above 1 MiB", RawFrame(1'048'577, "")},
      {"unknown tag 0x08", RawFrame(2, std::string("\x08\x01", 2))},
      {"tag 0x00", RawFrame(2, std::string("\x00\x01", 2))},
      {"Boolean 2", RawFrame(2, std::string("\x01\x02", 2))},
      {"Long cut short", RawFrame(3, std::string("\x04\x01\x02", 3))},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    KernelUnderTest k;
    LoopbackListener listener;
    Connected c;
    ASSERT_NO_FATAL_FAILURE(ConnectAndAccept(k, listener, c));
    // The good frame behind the bad one must not be delivered: the kernel does not look for a new
    // frame start after an error.
    ASSERT_TRUE(c.peer.SendRaw(Frame({7}) + tc.bad + Frame({8})));
    ASSERT_TRUE(k.PollUntil([&] { return c.recorder.Count(Event::Closed) == 1; }));
    EXPECT_EQ(c.recorder.Summary(), "Connected Received(7) Error(4) Closed");
    // The kernel closed its socket.
    EXPECT_TRUE(c.peer.ReadUntilEnd().has_value());
  }
}

TEST(KernelNetwork, AClosedPortGivesErrorTwoThenClosed) {
  KernelUnderTest k;
  Recorder r;
  Ref<IConnection> c = k.Connect("127.0.0.1", ClosedLoopbackPort(), r);
  ASSERT_TRUE(k.PollUntil([&] { return r.Count(Event::Closed) == 1; }));
  EXPECT_EQ(r.Summary(), "Error(2) Closed");
  // Summary shows only the code, so the error's text is checked apart from it.
  EXPECT_FALSE(r.events[0].text.empty());
}

TEST(KernelNetwork, BadHostsAndPortsGiveErrorSevenAtTheNextPoll) {
  struct Case {
    std::string host;
    int port;
  };
  // The ports lie just outside the valid range of 1 to 65535 on either side, which is why the port
  // is an int. The hosts are empty, hold a byte outside ASCII, or hold a space.
  const std::vector<Case> cases = {
      {"", 7000}, {"h\xF6st", 7000}, {"a b", 7000}, {"127.0.0.1", 0}, {"127.0.0.1", 65536}};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.host + ":" + std::to_string(tc.port));
    int resolverCalls = 0;
    aveloth::KernelOptions options;
    // A null job would itself end in error 1, as the busy resolver test shows, so error 7 with a
    // count of zero means the host and port were refused before any lookup.
    options.resolver = [&](const std::string&, int) -> std::shared_ptr<aveloth::ResolveJob> {
      ++resolverCalls;
      return nullptr;
    };
    KernelUnderTest k(options);
    Recorder r;
    Ref<IConnection> c = k.Connect(tc.host, tc.port, r);
    EXPECT_EQ(r.Summary(), "");
    k.kernel()->Poll();
    EXPECT_EQ(r.Summary(), "Error(7) Closed");
    EXPECT_EQ(resolverCalls, 0);
  }
}

TEST(KernelNetwork, NamesGoThroughTheResolverThreadAndNumericHostsDoNot) {
  std::vector<std::string> asked;
  aveloth::KernelOptions options;
  // Notes the name and then starts the real resolver thread, so the lookup and the connect still
  // take their normal path.
  options.resolver = [&](const std::string& host, int port) {
    asked.push_back(host);
    return aveloth::StartResolverThread(host, port);
  };
  KernelUnderTest k(options);
  LoopbackListener listener;
  Recorder byName;
  Ref<IConnection> c1 = k.Connect("localhost", listener.port(), byName);
  ASSERT_TRUE(k.PollUntil([&] { return byName.Count(Event::Connected) == 1; }));
  Recorder byNumber;
  Ref<IConnection> c2 = k.Connect("127.0.0.1", listener.port(), byNumber);
  ASSERT_TRUE(k.PollUntil([&] { return byNumber.Count(Event::Connected) == 1; }));
  EXPECT_EQ(asked, std::vector<std::string>{"localhost"});
  EXPECT_EQ(byName.Summary(), "Connected");
}

TEST(KernelNetwork, AResolverThatNeverAnswersGivesErrorThreeAfterFifteenSeconds) {
  testsupport::ScopedFakeClock clock;
  std::shared_ptr<aveloth::ResolveJob> job;
  aveloth::KernelOptions options;
  // The kernel's clock reads the tick count that the fake clock moves, so the fifteen seconds pass
  // without waiting.
  options.clockMs = [] { return sys::TickCount(); };
  options.resolver = [&](const std::string&, int) {
    // The job is never marked done, and the test keeps one reference to it, which is the one still
    // counted at the end.
    job = std::make_shared<aveloth::ResolveJob>();
    return job;
  };
  KernelUnderTest k(options);
  Recorder r;
  Ref<IConnection> c = k.Connect("game.example", 7666, r);
  // The resolver is called inside Connect, before any Poll.
  ASSERT_NE(job, nullptr);
  k.kernel()->Poll();
  clock.AdvanceMs(14'999);
  k.kernel()->Poll();
  EXPECT_EQ(r.Summary(), "");
  // 14'999 ms raises nothing and 15'000 ms raises the error, so the limit itself already counts as
  // too late.
  clock.AdvanceMs(1);
  k.kernel()->Poll();
  EXPECT_EQ(r.Summary(), "Error(3) Closed");
  // The kernel has let go of the job.
  EXPECT_EQ(job.use_count(), 1);
}

TEST(KernelNetwork, ABusyResolverOrAnUnknownNameGivesErrorOne) {
  aveloth::KernelOptions options;
  // Null stands for a resolver that can't take the request; the other host gets a job that has
  // already finished with a lookup error. Both outcomes are known at once, so a single Poll is
  // enough for both connections.
  options.resolver = [](const std::string& host, int) -> std::shared_ptr<aveloth::ResolveJob> {
    if (host == "busy.example") return nullptr;
    auto job = std::make_shared<aveloth::ResolveJob>();
    job->error = EAI_NONAME;
    job->done = true;
    return job;
  };
  KernelUnderTest k(options);
  Recorder busy;
  Recorder unknown;
  Ref<IConnection> c1 = k.Connect("busy.example", 7666, busy);
  Ref<IConnection> c2 = k.Connect("nobody.example", 7666, unknown);
  k.kernel()->Poll();
  EXPECT_EQ(busy.Summary(), "Error(1) Closed");
  EXPECT_EQ(unknown.Summary(), "Error(1) Closed");
}

TEST(KernelNetwork, ReleasingAConnectionWithFramesPendingRaisesNothingMore) {
  KernelUnderTest k;
  LoopbackListener listener;
  Connected c;
  ASSERT_NO_FATAL_FAILURE(ConnectAndAccept(k, listener, c));
  // The first frame stops the Poll, so the other two are read but not yet raised.
  c.recorder.onEvent = [](const Event& e, IConnection*) {
    return e.kind == Event::Received ? AV_E_ABORT : S_OK;
  };
  ASSERT_TRUE(c.peer.SendRaw(Frame({1}) + Frame({2}) + Frame({3})));
  ASSERT_TRUE(k.PollUntil([&] { return c.recorder.Count(Event::Received) == 1; }));
  c.connection.Reset();
  // The context is let go during the release itself, with no Poll in between.
  EXPECT_EQ(c.recorder.contextReleases, 1);
  for (int i = 0; i < 5; ++i) k.kernel()->Poll();
  EXPECT_EQ(c.recorder.Summary(), "Connected Received(1)");
  EXPECT_TRUE(c.peer.ReadUntilEnd().has_value());  // its socket is closed
}

TEST(KernelNetwork, ReleasingAConnectionInsideItsOwnCallbackIsSafe) {
  KernelUnderTest k;
  LoopbackListener listener;
  Connected c;
  ASSERT_NO_FATAL_FAILURE(ConnectAndAccept(k, listener, c));
  c.recorder.onEvent = [&](const Event& e, IConnection* conn) {
    if (e.kind == Event::Received) {
      EXPECT_EQ(conn, c.connection.get());
      c.connection.Reset();  // the client's last reference
      // Still usable until the callback returns; the call is dropped.
      EXPECT_EQ(conn->Send(k.Writer({5}).get(), 0), S_OK);
    }
    return S_OK;
  };
  // The second frame may already be read when the first callback drops the connection, and it must
  // not be raised afterwards.
  ASSERT_TRUE(c.peer.SendRaw(Frame({1}) + Frame({2})));
  ASSERT_TRUE(k.PollUntil([&] { return c.recorder.Count(Event::Received) == 1; }));
  for (int i = 0; i < 5; ++i) k.kernel()->Poll();
  EXPECT_EQ(c.recorder.Summary(), "Connected Received(1)");
  EXPECT_EQ(c.recorder.contextReleases, 1);
  // An empty string is a stream that ended without a byte, so the frame sent after the release
  // never went out; a missing value would mean that no end was seen.
  EXPECT_EQ(c.peer.ReadUntilEnd(), std::optional<std::string>(""));
}

TEST(KernelNetwork, ALocalCloseRaisesNothingAndLaterSendsAreDropped) {
  KernelUnderTest k;
  LoopbackListener listener;
  Connected c;
  ASSERT_NO_FATAL_FAILURE(ConnectAndAccept(k, listener, c));
  ASSERT_TRUE(c.peer.SendRaw(Frame({9})));  // waiting unread in the kernel's socket
  EXPECT_EQ(c.connection->Send(k.Writer({1}).get(), 0), S_OK);
  // Closing a TCP socket that holds unread input can reset the connection and lose data already
  // sent. The peer must still get the first frame and a proper end of stream.
  EXPECT_EQ(c.connection->Close(0), S_OK);
  EXPECT_EQ(c.connection->Send(k.Writer({2}).get(), 0), S_OK);
  EXPECT_EQ(c.connection->Flush(), S_OK);
  for (int i = 0; i < 5; ++i) k.kernel()->Poll();
  // Only the frame sent before Close reaches the peer, then the end of the stream.
  EXPECT_EQ(c.peer.ReadUntilEnd(), std::optional<std::string>(Frame({1})));
  for (int i = 0; i < 5; ++i) k.kernel()->Poll();
  // Neither the unread frame, nor Sent for the frame that did go out, nor Closed is raised after a
  // local close.
  EXPECT_EQ(c.recorder.Summary(), "Connected");
}

TEST(KernelNetwork, APollInsideACallbackRaisesNothingAndOrderIsKept) {
  KernelUnderTest k;
  LoopbackListener listener;
  Connected c;
  ASSERT_NO_FATAL_FAILURE(ConnectAndAccept(k, listener, c));
  int nested = 0;
  c.recorder.onEvent = [&](const Event& e, IConnection*) {
    if (e.kind == Event::Received && e.fields == std::vector<int32_t>{1}) {
      // More arrives while the first frame's messages run; the inner Poll reads it.
      EXPECT_TRUE(c.peer.SendRaw(Frame({3})));
      const size_t before = c.recorder.events.size();
      // Fifty rounds with a millisecond's wait give the new frame time to arrive while the outer
      // callback is still running. The inner Poll reports success although it raises nothing.
      for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(k.kernel()->Poll(), S_OK);
        poll(nullptr, 0, 1);
      }
      EXPECT_EQ(c.recorder.events.size(), before);
      ++nested;
    }
    return S_OK;
  };
  ASSERT_TRUE(c.peer.SendRaw(Frame({1}) + Frame({2})));
  // Frame 3 is read by an inner Poll while frame 2 is still waiting, so it has to queue behind it.
  ASSERT_TRUE(k.PollUntil([&] { return c.recorder.Count(Event::Received) == 3; }));
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(c.recorder.Summary(), "Connected Received(1) Received(2) Received(3)");
}

TEST(KernelNetwork, AnAbortStopsThisPollAndTheNextPollDeliversTheRest) {
  KernelUnderTest k;
  LoopbackListener listener;
  Connected a;
  Connected b;
  ASSERT_NO_FATAL_FAILURE(ConnectAndAccept(k, listener, a));
  ASSERT_NO_FATAL_FAILURE(ConnectAndAccept(k, listener, b));
  // Only frame 1 aborts; frames 2 and 3 return S_OK, so the following Poll can run to its end.
  a.recorder.onEvent = [](const Event& e, IConnection*) {
    return e.kind == Event::Received && e.fields[0] == 1 ? AV_E_ABORT : S_OK;
  };
  // Sent before a's frames, so b's later turn follows from the order of creation and not of
  // arrival.
  ASSERT_TRUE(b.peer.SendRaw(Frame({10})));
  ASSERT_TRUE(a.peer.SendRaw(Frame({1}) + Frame({2}) + Frame({3})));
  // Wait until everything is in the kernel's sockets, then one Poll reads it all.
  poll(nullptr, 0, 50);
  EXPECT_EQ(k.kernel()->Poll(), AV_E_ABORT);
  // Connection a comes first (created first): its first frame stopped the Poll.
  EXPECT_EQ(a.recorder.Summary(), "Connected Received(1)");
  EXPECT_EQ(b.recorder.Summary(), "Connected");
  EXPECT_EQ(k.kernel()->Poll(), S_OK);
  EXPECT_EQ(a.recorder.Summary(), "Connected Received(1) Received(2) Received(3)");
  EXPECT_EQ(b.recorder.Summary(), "Connected Received(10)");
}

TEST(KernelNetwork, OnePollRaisesAtMost256Frames) {
  KernelUnderTest k;
  LoopbackListener listener;
  Connected c;
  ASSERT_NO_FATAL_FAILURE(ConnectAndAccept(k, listener, c));
  std::string segment;
  for (int i = 0; i < 300; ++i) segment += Frame({i});
  ASSERT_TRUE(c.peer.SendRaw(segment));
  // Waiting for the first frame, not for all 300, stops at the Poll that began the delivery, so
  // the count below is that of a single Poll.
  ASSERT_TRUE(k.PollUntil([&] { return c.recorder.Count(Event::Received) > 0; }));
  EXPECT_EQ(c.recorder.Count(Event::Received), 256);
  k.kernel()->Poll();
  // 300 less 256 leaves 44 frames, which one more Poll delivers.
  ASSERT_EQ(c.recorder.Count(Event::Received), 300);
  // Event 0 is Connected, so frame i is event 1 + i.
  for (int i = 0; i < 300; ++i) EXPECT_EQ(c.recorder.events[1 + i].fields, std::vector<int32_t>{i});
}

TEST(KernelNetwork, AServerThatNeverReadsFillsTheQueueToErrorSix) {
  KernelUnderTest k;
  LoopbackListener listener;
  Connected c;
  ASSERT_NO_FATAL_FAILURE(ConnectAndAccept(k, listener, c));
  // Frames of 15 strings of 65,535 bytes: just under 1 MiB each.
  IMessageWriter* raw = nullptr;
  ASSERT_EQ(k.kernel()->CreateMessageWriter(&raw), S_OK);
  Ref<IMessageWriter> big = Ref<IMessageWriter>::Adopt(raw);
  const std::string text(65'535, 'x');
  for (int i = 0; i < 15; ++i) ASSERT_EQ(big->WriteString(text.data(), 65'535), S_OK);
  // Four bytes of length, then five bytes ahead of each text: 4 + 15 x 65'540 = 983'104 bytes,
  // under the 1'048'576 a frame may have.
  const size_t frameSize = 4 + 15 * (5 + 65'535);

  size_t sends = 0;
  // The limit of 100 sends ends the loop if the error never comes. The same writer is sent each
  // time, and each Poll gives the kernel a chance to write and to raise the error.
  while (c.recorder.Count(Event::Error) == 0 && sends < 100) {
    ASSERT_EQ(c.connection->Send(big.get(), 0), S_OK);
    ++sends;
    k.kernel()->Poll();
  }
  ASSERT_TRUE(k.PollUntil([&] { return c.recorder.Count(Event::Closed) == 1; }));
  // Eight frames are 7'864'832 bytes and nine are 8'847'936, so at least nine sends are needed to
  // pass 8 MiB (8'388'608).
  EXPECT_GT(sends * frameSize, size_t{8} << 20);
  ASSERT_GE(c.recorder.events.size(), 3u);
  // The number of Sent events depends on how much the socket buffers take, so the last two events
  // are found from the end.
  const size_t n = c.recorder.events.size();
  EXPECT_EQ(c.recorder.events[n - 2].kind, Event::Error);
  EXPECT_EQ(c.recorder.events[n - 2].code, 6);
  EXPECT_EQ(c.recorder.events[n - 1].kind, Event::Closed);
  // Every frame the kernel reports as sent was written whole before the queue overflowed.
  EXPECT_LT(static_cast<size_t>(c.recorder.Count(Event::Sent)), sends);
}

}  // namespace
