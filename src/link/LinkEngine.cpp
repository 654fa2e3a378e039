#include "link/LinkEngine.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "link/LinkFrame.h"
#include "link/ReplyView.h"

namespace {

constexpr std::size_t kReceiveBatch = 64;
// Datagrams taken from the socket by one recvmmsg, and polls sent by one
// sendmmsg: one system call instead of one per datagram.
constexpr std::size_t kReceiveSlots = 32;
constexpr std::size_t kPollSlots = 64;
// A small datagram takes about 832 bytes of receive buffer on Linux; keep
// well inside what was granted.
constexpr int kBufferBytesPerReply = 2048;
constexpr std::size_t kMinInFlight = 32;
constexpr std::size_t kMaxInFlight = 4096;
// Replies of a pass that have not come within this time after it are not
// waited for by coalescing any more: the devices went quiet.
constexpr std::chrono::milliseconds kCoalesceLimit{1000};

timespec ToTimespec(std::chrono::microseconds interval) {
  return {time_t(interval.count() / 1000000), long(interval.count() % 1000000) * 1000};
}

void Signal(int eventFd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(eventFd, &one, sizeof one);
}

void Reset(int eventFd) {
  std::uint64_t value = 0;
  [[maybe_unused]] auto n = ::read(eventFd, &value, sizeof value);
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

LinkEngine::LinkEngine(LinkSink& sink, LinkEngineTuning tuning) : sink_(sink), tuning_(tuning) {}

LinkEngine::~LinkEngine() {
  Stop();
  CloseIfOpen(socket_);
  CloseIfOpen(sendEvent_);
  CloseIfOpen(pollEvent_);
}

bool LinkEngine::Start() {
  if (started_) {
    error_ = "the link engine runs only once";
    return false;
  }
  started_ = true;
  sendEvent_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  pollEvent_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (sendEvent_ < 0 || pollEvent_ < 0 || socket_ < 0) {
    error_ = std::string("cannot create the link socket: ") + std::strerror(errno);
    return false;
  }
  // The replies to a poll pass arrive as a burst. Past the system's limit
  // only a privileged process may enlarge the buffer; else take what is allowed.
  if (int size = tuning_.receiveBufferBytes; size > 0) {
    if (::setsockopt(socket_, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
      ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  any.sin_port = 0;
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
    error_ = std::string("cannot bind the link socket: ") + std::strerror(errno);
    return false;
  }
  socklen_t len = sizeof any;
  if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&any), &len) == 0) localPort_ = ntohs(any.sin_port);
  // The window leaves room for the batch sent between two looks at it.
  const std::size_t room = std::size_t(receiveBufferBytes() / kBufferBytesPerReply);
  inFlightLimit_ = std::clamp<std::size_t>(room > kPollSlots ? room - kPollSlots : 0, kMinInFlight, kMaxInFlight);
  PrepareBatches();
  Signal(sendEvent_);  // frames queued before the start go out at once
  thread_ = std::thread([this] { Run(); });
  return true;
}

bool LinkEngine::InsideDelivery() const {
  return (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) || handoff_.RunningOnThisThread();
}

bool LinkEngine::Stop() {
  if (InsideDelivery()) return false;
  stop_.store(true);
  handoff_.Abandon();
  if (sendEvent_ >= 0) Signal(sendEvent_);
  std::lock_guard lock(joinMutex_);  // a second caller waits for the first join
  if (thread_.joinable()) thread_.join();
  return true;
}

void LinkEngine::Poll() {
  if (pollEvent_ >= 0) Signal(pollEvent_);
}

std::chrono::nanoseconds LinkEngine::LinkThreadCpuTime() const {
  if (!thread_.joinable()) return {};
  clockid_t clock{};
  timespec ts{};
  if (pthread_getcpuclockid(const_cast<std::thread&>(thread_).native_handle(), &clock) != 0) return {};
  if (clock_gettime(clock, &ts) != 0) return {};
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

int LinkEngine::receiveBufferBytes() const {
  int size = 0;
  socklen_t len = sizeof size;
  if (socket_ < 0 || ::getsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &size, &len) != 0) return 0;
  return size;
}

LinkEngineCounters LinkEngine::counters() const {
  constexpr auto r = std::memory_order_relaxed;
  return {repliesReceived_.load(r),   rejectedCrc_.load(r),
          rejectedUnknownDevice_.load(r), rejectedOversized_.load(r),
          pollPasses_.load(r),        std::chrono::nanoseconds(lastPollPassNs_.load(r))};
}

// ---- device list ----

void LinkEngine::AddDevices(const std::vector<DevicePtr>& devices) {
  std::lock_guard lock(mutex_);
  for (const auto& d : devices) devices_.Add(d);
}

void LinkEngine::DeviceAdded(const DevicePtr& device) {
  std::lock_guard lock(mutex_);
  devices_.Add(device);
}

void LinkEngine::DeviceRemoved(const DevicePtr& device) {
  if (!device) return;
  std::lock_guard lock(mutex_);
  devices_.Remove(device);
  queued_.erase(device->id);
}

void LinkEngine::DeviceChanged(const DevicePtr& device) {
  std::lock_guard lock(mutex_);
  devices_.Rekey(device);
}

std::size_t LinkEngine::pendingFrameCount(const DeviceNode& device) const {
  std::lock_guard lock(mutex_);
  auto it = queued_.find(device.id);
  return it == queued_.end() ? 0 : it->second.frames.size();
}

// ---- queuing ----

SendResult LinkEngine::SendDeviceCommand(const DevicePtr& device, std::uint8_t command, std::uint8_t segmentNumber,
                                  std::uint8_t segmentCount, const std::uint8_t* payload,
                                  std::size_t payloadLength) {
  return Queue(device, true, command, segmentNumber, segmentCount, payload, payloadLength);
}

SendResult LinkEngine::SendDeviceCommandUnchecked(const DevicePtr& device, const std::uint8_t* payload,
                                           std::size_t payloadLength) {
  return Queue(device, false, LinkFrame::kUncheckedTableRead, 1, 1, payload, payloadLength);
}

SendResult LinkEngine::Queue(const DevicePtr& device, bool checkOnline, std::uint8_t command, std::uint8_t segmentNumber,
                      std::uint8_t segmentCount, const std::uint8_t* payload, std::size_t payloadLength) {
  if (!device) return SendResult::kNoDevice;
  if (checkOnline && !device->isOnline()) return SendResult::kOffline;
  if (payloadLength > kMaxPayload) return SendResult::kTooLarge;
  std::vector<std::uint8_t> frame(payloadLength + LinkFrame::kOverhead);
  BuildLinkFrame(device->typeCode.load(), command, segmentNumber, segmentCount, payload,
                 static_cast<std::uint16_t>(payloadLength), frame.data());
  {
    std::lock_guard lock(mutex_);
    if (!devices_.Contains(*device)) return SendResult::kNoDevice;
    auto [it, created] = queued_.try_emplace(device->id);
    if (created) {
      it->second.device = device;
      sendOrder_.push_back(device->id);
    }
    if (it->second.frames.Put(std::move(frame)) == PendingFrames::PutResult::kFull) return SendResult::kQueueFull;
  }
  if (sendEvent_ >= 0) Signal(sendEvent_);
  return SendResult::kQueued;
}

// ---- link thread ----

void LinkEngine::Run() {
  std::array<pollfd, 3> fds{{{sendEvent_, POLLIN, 0}, {pollEvent_, POLLIN, 0}, {socket_, POLLIN, 0}}};
  const timespec interval = ToTimespec(tuning_.replyCoalescing);
  while (!stop_.load()) {
    // While a pass's replies come in, the socket does not wake the thread:
    // it is read when the interval is over, everything at once.
    const bool coalescing = CoalescingReplies();
    fds[2].events = coalescing ? 0 : POLLIN;
    const int ready = ::ppoll(fds.data(), fds.size(), coalescing ? &interval : nullptr, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (stop_.load()) break;
    // Serve the first signalled event in the order send, poll, socket.
    if (fds[0].revents & POLLIN) {
      Reset(sendEvent_);
      SendPass();
    } else if (fds[1].revents & POLLIN) {
      Reset(pollEvent_);
      PollPass();
    } else if (coalescing) {
      ReceiveWaiting(SIZE_MAX);
    } else if (fds[2].revents & POLLIN) {
      ReceiveWaiting(kReceiveBatch);
    }
  }
}

bool LinkEngine::CoalescingReplies() const {
  return tuning_.replyCoalescing.count() > 0 && pollRepliesHandled_ < pollRepliesAwaited_ &&
         std::chrono::steady_clock::now() < coalesceUntil_;
}

bool LinkEngine::WaitForReplies(int timeoutMs) {
  pollfd readable{socket_, POLLIN, 0};
  if (::poll(&readable, 1, timeoutMs) <= 0) return false;
  if (tuning_.replyCoalescing.count() > 0) {
    const timespec interval = ToTimespec(tuning_.replyCoalescing);
    ::nanosleep(&interval, nullptr);
  }
  return true;
}

void LinkEngine::SendPass() {
  std::unordered_map<DeviceId, QueuedDevice> queued;
  std::vector<DeviceId> order;
  {
    std::lock_guard lock(mutex_);
    queued.swap(queued_);
    order.swap(sendOrder_);
  }
  // Frames are answered as polls are: a long pass (the version requests of
  // thousands of devices coming online) keeps its replies within the window.
  std::uint64_t expected = 0;
  const std::uint64_t repliesBefore = repliesHandled_;
  for (DeviceId id : order) {
    auto it = queued.find(id);
    if (it == queued.end()) continue;  // removed meanwhile
    for (const auto& frame : it->second.frames.frames()) {
      if (stop_.load()) return;
      SendDatagram(*it->second.device, frame.data(), frame.size());
      if (++expected % kPollSlots == 0) KeepWithinWindow(expected, repliesBefore, repliesHandled_);
    }
  }
}

void LinkEngine::KeepWithinWindow(std::uint64_t& expected, std::uint64_t handledBefore, const std::uint64_t& handled) {
  ReceiveWaiting(SIZE_MAX);
  while (!stop_.load() && expected > handled - handledBefore + inFlightLimit_) {
    if (!WaitForReplies(kPacingWaitMs)) {
      expected = handled - handledBefore;  // those devices have gone quiet
      return;
    }
    ReceiveWaiting(SIZE_MAX);
  }
}

void LinkEngine::SendDatagram(const DeviceNode& device, const std::uint8_t* bytes, std::size_t length) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(device.ipAddress.load());
  to.sin_port = htons(device.port.load());
  // Send errors are not reported: pages learn of a lost reply by their own time-outs.
  [[maybe_unused]] auto n = ::sendto(socket_, bytes, length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

void LinkEngine::PollPass() {
  const auto began = std::chrono::steady_clock::now();
  PollDevices();
  lastPollPassNs_.store((std::chrono::steady_clock::now() - began).count(), std::memory_order_relaxed);
  pollPasses_.fetch_add(1, std::memory_order_relaxed);
}

void LinkEngine::PollDevices() {
  std::vector<DevicePtr> pollList;
  {
    std::lock_guard lock(mutex_);
    pollList = devices_.List();
  }
  std::size_t sent = 0;
  pollsQueued_ = 0;
  // Answers expected from the devices polled that may answer, against poll
  // replies handled since the pass began: the replies still in flight.
  std::uint64_t expected = 0;
  const std::uint64_t repliesBefore = pollRepliesHandled_;
  for (const auto& device : pollList) {
    if (stop_.load()) return;
    if (device->ipAddress.load() == 0 || device->port.load() == 0 || device->isBusy()) continue;
    QueuePoll(*device);
    const std::int8_t was = device->liveness.load();
    // Online devices answer, and so, at the first pass, may devices not yet
    // heard: both count, or the first pass's burst would overrun the buffer.
    expected += was > 0 || was == DeviceNode::kNeverAnswered;
    if (was == DeviceNode::kNeverAnswered) {
      // A device that never answered gets one whole poll period: its first
      // reply may still be on its way. The next pass reports it if still silent.
      device->liveness.store(DeviceNode::kPolledNeverAnswered);
    } else if (const auto now = static_cast<std::int8_t>(was - 1); now > 0) {
      device->liveness.store(now);
    } else {
      device->liveness.store(DeviceNode::kReportedOffline);
      // 0: the third poll since the last reply; below the reported value: a
      // device that never answered, silent for a whole period.
      if (now == 0 || was == DeviceNode::kPolledNeverAnswered) {
        sink_.LivenessChanged(device, false);
        sink_.DeviceEvent(device, LinkEventText::kOffline);
      }
    }
    if (tuning_.pollsBetweenReads == 0 || ++sent % tuning_.pollsBetweenReads != 0) continue;
    FlushPolls();
    // Pace the pass so that the replies in flight fit the receive buffer.
    KeepWithinWindow(expected, repliesBefore, pollRepliesHandled_);
  }
  FlushPolls();
  pollRepliesAwaited_ = repliesBefore + expected;
  coalesceUntil_ = std::chrono::steady_clock::now() + kCoalesceLimit;
}

void LinkEngine::PrepareBatches() {
  receiveBuffer_.assign(kReceiveSlots * kReceiveBufferSize, 0);
  receiveFrom_.assign(kReceiveSlots, sockaddr_in{});
  receiveVectors_.assign(kReceiveSlots, iovec{});
  receiveHeaders_.assign(kReceiveSlots, mmsghdr{});
  for (std::size_t i = 0; i < kReceiveSlots; ++i) {
    receiveVectors_[i] = {receiveBuffer_.data() + i * kReceiveBufferSize, kReceiveBufferSize};
    receiveHeaders_[i].msg_hdr.msg_iov = &receiveVectors_[i];
    receiveHeaders_[i].msg_hdr.msg_iovlen = 1;
    receiveHeaders_[i].msg_hdr.msg_name = &receiveFrom_[i];
  }
  pollFrames_.assign(kPollSlots * LinkFrame::kOverhead, 0);
  pollTo_.assign(kPollSlots, sockaddr_in{});
  pollVectors_.assign(kPollSlots, iovec{});
  pollHeaders_.assign(kPollSlots, mmsghdr{});
  for (std::size_t i = 0; i < kPollSlots; ++i) {
    pollVectors_[i] = {pollFrames_.data() + i * LinkFrame::kOverhead, LinkFrame::kOverhead};
    pollHeaders_[i].msg_hdr.msg_iov = &pollVectors_[i];
    pollHeaders_[i].msg_hdr.msg_iovlen = 1;
    pollHeaders_[i].msg_hdr.msg_name = &pollTo_[i];
    pollHeaders_[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
  }
}

void LinkEngine::QueuePoll(const DeviceNode& device) {
  const std::size_t slot = pollsQueued_++;
  BuildLinkFrame(device.typeCode.load(), LinkFrame::kPoll, 1, 1, nullptr, 0,
                 pollFrames_.data() + slot * LinkFrame::kOverhead);
  sockaddr_in& to = pollTo_[slot];
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(device.ipAddress.load());
  to.sin_port = htons(device.port.load());
  if (pollsQueued_ == kPollSlots) FlushPolls();
}

void LinkEngine::FlushPolls() {
  std::size_t done = 0;
  while (done < pollsQueued_) {
    const int n = ::sendmmsg(socket_, pollHeaders_.data() + done, unsigned(pollsQueued_ - done), 0);
    if (n > 0) {
      done += std::size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      ++done;  // this datagram cannot go out; send errors are not reported
    }
  }
  pollsQueued_ = 0;
}

void LinkEngine::ReceiveWaiting(std::size_t limit) {
  while (limit > 0 && !stop_.load()) {
    const auto want = static_cast<unsigned>(std::min(limit, receiveHeaders_.size()));
    for (unsigned i = 0; i < want; ++i) {
      receiveHeaders_[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
      receiveHeaders_[i].msg_hdr.msg_flags = 0;
    }
    const int n = ::recvmmsg(socket_, receiveHeaders_.data(), want, MSG_DONTWAIT, nullptr);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nothing more waiting
    }
    // Handled one by one, in order: a synchronous delivery still holds up
    // the datagrams behind it.
    for (int i = 0; i < n && !stop_.load(); ++i) {
      const mmsghdr& received = receiveHeaders_[std::size_t(i)];
      // A datagram longer than its slot is dropped, not cut.
      if (received.msg_hdr.msg_flags & MSG_TRUNC) {
        rejectedOversized_.fetch_add(1, std::memory_order_relaxed);
        continue;
      }
      const sockaddr_in& from = receiveFrom_[std::size_t(i)];
      HandleDatagram(receiveBuffer_.data() + std::size_t(i) * kReceiveBufferSize, received.msg_len,
                     ntohl(from.sin_addr.s_addr), ntohs(from.sin_port));
    }
    limit -= std::min(limit, std::size_t(n));
    if (unsigned(n) < want) return;  // the socket is empty
  }
}

// Which handler serves each command code: the engine's own codes, the
// transfer codes, and the page for everything else.
const std::array<LinkEngine::ReplyHandler, 256>& LinkEngine::ReplyRoutes() {
  static const auto routes = [] {
    std::array<ReplyHandler, 256> table;
    table.fill(&LinkEngine::RoutePageReply);
    table[LinkFrame::kPoll] = &LinkEngine::HandlePollReply;
    table[LinkFrame::kVersion] = &LinkEngine::HandleVersionReply;
    table[LinkFrame::kConfigOperation] = &LinkEngine::RouteConfigOperationEnd;
    table[LinkFrame::kDeviceRestart] = &LinkEngine::RouteRestart;
    table[LinkFrame::kTransferErase] = &LinkEngine::RouteTransferReply;
    table[LinkFrame::kTransferImport] = &LinkEngine::RouteTransferReply;
    table[LinkFrame::kTransferExport] = &LinkEngine::RouteTransferReply;
    return table;
  }();
  return routes;
}

void LinkEngine::HandleDatagram(const std::uint8_t* frame, std::size_t length, std::uint32_t fromAddress,
                                std::uint16_t fromPort) {
  const auto accepted = AcceptReceivedDatagram(frame, length);
  if (!accepted) {
    rejectedCrc_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  const std::size_t frameLength = *accepted;
  const std::uint16_t typeCode = LoadU16(frame + LinkFrame::kTypeCodeOffset, ByteOrder::kBig);
  DevicePtr device;
  {
    std::lock_guard lock(mutex_);
    device = devices_.Find(fromAddress, fromPort, typeCode);
  }
  if (!device) {
    rejectedUnknownDevice_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  repliesReceived_.fetch_add(1, std::memory_order_relaxed);
  ++repliesHandled_;
  device->link.receivedLength.store(static_cast<std::int32_t>(frameLength));
  (this->*ReplyRoutes()[frame[LinkFrame::kCommandOffset]])(device, std::span(frame, frameLength));
}

void LinkEngine::HandlePollReply(const DevicePtr& device, std::span<const std::uint8_t> frame) {
  ++pollRepliesHandled_;
  if (device->liveness.load() <= 0) {
    device->liveness.store(3);
    sink_.LivenessChanged(device, true);
    sink_.DeviceEvent(device, LinkEventText::kOnline);
  }
  device->liveness.store(3);
  const ReplyView reply(frame.data(), frame.size());
  if (reply.declaredLength() == 0) return;
  sink_.IdentificationCode(device, reply.payload());
  if (frame[LinkFrame::kSegmentNumberOffset] & LinkFrame::kSavedConfigFlag) sink_.ConfigSaved(device);
}

void LinkEngine::HandleVersionReply(const DevicePtr& device, std::span<const std::uint8_t> frame) {
  // A reply too short to hold the four version bytes carries no versions.
  if (auto word = ReplyView(frame.data(), frame.size()).u32(0, ByteOrder::kBig)) {
    device->versionWord.store(*word);
    sink_.VersionReceived(device, *word);
  }
}

void LinkEngine::RouteConfigOperationEnd(const DevicePtr& device, std::span<const std::uint8_t> frame) {
  const WindowToken window = device->link.pageWindow.load();
  if (window == 0) return;
  const auto operation = ReplyView(frame.data(), frame.size()).u8(0);
  sink_.ConfigOperationEnded(device, window, operation ? static_cast<std::int8_t>(*operation) : 0);
}

void LinkEngine::RouteRestart(const DevicePtr& device, std::span<const std::uint8_t>) {
  const WindowToken window = device->link.pageWindow.load();
  if (window == 0) return;  // no page was ever shown for it: nothing to end, nothing to log
  sink_.RestartTick(device, window);
  sink_.DeviceEvent(device, LinkEventText::kRestart);
}

void LinkEngine::RouteTransferReply(const DevicePtr& device, std::span<const std::uint8_t> frame) {
  const WindowToken window = device->link.transferWindow.load();
  if (window != 0) sink_.TransferReply(device, window, frame);
}

void LinkEngine::RoutePageReply(const DevicePtr& device, std::span<const std::uint8_t> frame) {
  const WindowToken window = device->link.pageWindow.load();
  if (window != 0) sink_.PageReply(device, window, frame);
}
