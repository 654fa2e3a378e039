/*
 * Answers, on one thread, for every simulated device. AddDevice and RemoveDevice change the lookup
 * maps under devicesMutex_, share one socket per port, then bump socketGeneration_ and wake the
 * thread. Run rebuilds its poll set whenever that generation changes and waits in ppoll on the
 * wake eventfd and the sockets, with a timeout set by the next due timer. Each received datagram
 * passes through HandleDatagram to a behaviour handler, and Deliver and Emit turn the handler's
 * output into immediate or timer-scheduled sends. Queued work holds only weak pointers and checks
 * attached(), so work for a removed device does nothing.
 */
#include "sim/DeviceSimulator.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/ReplyView.h"
#include "sim/PcapWriter.h"
#include "sim/SimPortSocket.h"
#include "model/Ipv4Address.h"

namespace {
// At least as large as any UDP datagram, so a datagram is cut only if the socket reports it
// truncated.
constexpr std::size_t kReceiveBufferBytes = 65536;
// Datagrams taken from one socket before the others and the timers get a turn.
constexpr int kReceiveBurst = 256;
}  // namespace

// A failed eventfd leaves wakeFd_ at -1. Start then refuses to run, and Wake's writes simply fail.
DeviceSimulator::DeviceSimulator(SimBehaviourTable behaviours) : behaviours_(std::move(behaviours)) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// Joins the thread before detaching devices, so no handler runs during teardown.
DeviceSimulator::~DeviceSimulator() {
  Stop();
  RemoveAllDevices();
  if (wakeFd_ >= 0) close(wakeFd_);
}

SimDevicePtr DeviceSimulator::AddDevice(const SimDeviceConfig& config, std::string* error) {
  auto refuse = [&](const std::string& why) -> SimDevicePtr {
    if (error) *error = why;
    return nullptr;
  };
  if (!IsSimulatorAddress(config.address))
    return refuse("address " + FormatIpv4(config.address) +
                  " is not a loopback address (simulated devices live on 127.0.0.1 to 127.255.255.254)");
  SimDevicePtr device;
  {
    std::unique_lock lock(devicesMutex_);
    std::shared_ptr<SimPortSocket> socket;
    // With port 0 there is no endpoint to check and no socket to share, so a new socket is always
    // opened and bound to a free port.
    if (config.port != 0) {
      if (byEndpoint_.contains(EndpointKey(config.address, config.port)))
        return refuse(FormatIpv4(config.address) + ":" + std::to_string(config.port) + " already has a device");
      // The socket is shared only while something still holds it; an expired entry leads to a
      // fresh Open.
      if (auto it = ports_.find(config.port); it != ports_.end()) socket = it->second.lock();
    }
    if (!socket) {
      std::string why;
      socket = SimPortSocket::Open(config.port, &why);
      if (!socket) return refuse(why);
      // Keyed by the bound port, which for port 0 is the one the system picked.
      ports_[socket->port()] = socket;
    }
    SimDeviceConfig actual = config;
    actual.port = socket->port();
    // Ids start at 1 and only grow, so devices() can sort by id to recover the order of addition.
    device = std::make_shared<SimulatedDevice>(nextId_++, actual, socket);
    device->SetFaults(faultsForNew_);
    device->SetSilent(silentForNew_);
    byEndpoint_[EndpointKey(actual.address, actual.port)] = device;
    byId_[device->id()] = device;
    // Only a port's first device changes the poll set. A second device on 2009 leaves the
    // generation alone because it shares the socket already polled.
    if (devicesOnPort_[actual.port]++ == 0) ++socketGeneration_;
  }
  Wake();
  return device;
}

// Detach marks the device so that timers already queued for it see attached() as false and do
// nothing.
bool DeviceSimulator::RemoveDevice(SimDeviceId id) {
  {
    std::unique_lock lock(devicesMutex_);
    const auto it = byId_.find(id);
    if (it == byId_.end()) return false;
    SimDevicePtr device = it->second;
    byId_.erase(it);
    byEndpoint_.erase(EndpointKey(device->address(), device->port()));
    device->Detach();
    // When the port's last device goes, the generation bump makes Run drop its socket from the
    // poll set.
    if (const auto count = devicesOnPort_.find(device->port()); --count->second == 0) {
      devicesOnPort_.erase(count);
      ++socketGeneration_;
    }
  }
  Wake();
  return true;
}

// Clearing devicesOnPort_ makes Run drop every socket. The stale weak entries in ports_ are pruned
// on its next rebuild.
void DeviceSimulator::RemoveAllDevices() {
  {
    std::unique_lock lock(devicesMutex_);
    for (auto& [id, device] : byId_) device->Detach();
    byId_.clear();
    byEndpoint_.clear();
    devicesOnPort_.clear();
    ++socketGeneration_;
  }
  Wake();
}

SimDevicePtr DeviceSimulator::FindDevice(SimDeviceId id) const {
  std::shared_lock lock(devicesMutex_);
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

SimDevicePtr DeviceSimulator::FindDevice(std::uint32_t address, std::uint16_t port) const {
  std::shared_lock lock(devicesMutex_);
  const auto it = byEndpoint_.find(EndpointKey(address, port));
  return it == byEndpoint_.end() ? nullptr : it->second;
}

std::vector<SimDevicePtr> DeviceSimulator::devices() const {
  std::vector<SimDevicePtr> all;
  {
    std::shared_lock lock(devicesMutex_);
    all.reserve(byId_.size());
    for (const auto& [id, device] : byId_) all.push_back(device);
  }
  std::sort(all.begin(), all.end(), [](const SimDevicePtr& a, const SimDevicePtr& b) { return a->id() < b->id(); });
  return all;
}

std::size_t DeviceSimulator::deviceCount() const {
  std::shared_lock lock(devicesMutex_);
  return byId_.size();
}

// Setting the default and the existing devices under one exclusive lock means a device added
// concurrently cannot miss the new faults.
void DeviceSimulator::SetFaultsForAll(const SimFaults& faults) {
  std::unique_lock lock(devicesMutex_);
  faultsForNew_ = faults;
  for (auto& [id, device] : byId_) device->SetFaults(faults);
}

void DeviceSimulator::SetSilentForAll(bool silent) {
  std::unique_lock lock(devicesMutex_);
  silentForNew_ = silent;
  for (auto& [id, device] : byId_) device->SetSilent(silent);
}

bool DeviceSimulator::SendRestartNotice(SimDeviceId id) {
  const SimDevicePtr device = FindDevice(id);
  if (!device) return false;
  const auto peer = device->lastPeer();
  if (!peer) return false;
  return SendRestartNotice(id, peer->address, peer->port);
}

// Queued with no delay rather than sent here, so the send happens on the simulator thread and goes
// through Emit's fault handling.
bool DeviceSimulator::SendRestartNotice(SimDeviceId id, std::uint32_t toAddress, std::uint16_t toPort) {
  const SimDevicePtr device = FindDevice(id);
  if (!device) return false;
  std::weak_ptr<SimulatedDevice> weak = device;
  const Peer peer{toAddress, toPort};
  Schedule(std::chrono::milliseconds(0), [this, weak, peer] {
    const SimDevicePtr d = weak.lock();
    if (!d || !d->attached()) return;
    Emit(d, peer, SimReply{LinkFrame::kDeviceRestart, 1, 1, {}, {}});
  });
  return true;
}

// Calling it again while running is a no-op. stopping_ is cleared before the thread starts so that
// Run's loop is entered.
bool DeviceSimulator::Start(std::string* error) {
  if (running()) return true;
  if (wakeFd_ < 0) {
    if (error) *error = std::string("cannot create the wake-up event: ") + std::strerror(errno);
    return false;
  }
  stopping_.store(false);
  thread_ = std::thread(&DeviceSimulator::Run, this);
  return true;
}

// The wake makes ppoll return at once, so the join does not wait for a datagram or timer. Clearing
// stopping_ afterwards allows a later Start.
void DeviceSimulator::Stop() {
  if (!running()) return;
  stopping_.store(true);
  Wake();
  thread_.join();
  stopping_.store(false);
}

SimulatorCounters DeviceSimulator::counters() const {
  return {received_.load(), rejected_.load(), unknown_.load(), wrongType_.load(), sendFailures_.load()};
}

std::chrono::nanoseconds DeviceSimulator::threadCpuTime() {
  if (!running()) return std::chrono::nanoseconds(0);
  clockid_t clock;
  timespec ts{};
  if (pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 || clock_gettime(clock, &ts) != 0)
    return std::chrono::nanoseconds(0);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// Adds 1 to the eventfd counter, which makes it readable and ends the thread's ppoll. Writes are
// non-blocking and their result is ignored.
void DeviceSimulator::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}

void DeviceSimulator::Schedule(std::chrono::milliseconds after, SimTimerQueue::Work work) {
  timers_.Schedule(SimTimerQueue::Clock::now() + after, std::move(work));
  // Also from the simulator thread itself: the wait's timeout is recomputed anyway.
  Wake();
}

// Runs until Stop. Each pass rebuilds the poll set if needed, waits, drains the wake counter,
// reads bursts from ready sockets and then runs due timers.
void DeviceSimulator::Run() {
  std::vector<std::shared_ptr<SimPortSocket>> sockets;
  std::vector<pollfd> fds;
  // socketGeneration_ starts at 0, so this all-ones start forces a rebuild on the first pass.
  std::uint64_t seenGeneration = ~std::uint64_t(0);
  std::vector<std::uint8_t> buffer(kReceiveBufferBytes);

  while (!stopping_.load()) {
    if (const std::uint64_t generation = socketGeneration_.load(); generation != seenGeneration) {
      seenGeneration = generation;
      sockets.clear();
      std::unique_lock lock(devicesMutex_);
      for (auto it = ports_.begin(); it != ports_.end();) {
        if (auto socket = it->second.lock()) {
          sockets.push_back(std::move(socket));
          ++it;
        } else {
          it = ports_.erase(it);
        }
      }
      // A port whose devices are all gone leaves the poll set (and closes once
      // nothing else holds it).
      std::erase_if(sockets, [&](const std::shared_ptr<SimPortSocket>& s) { return !devicesOnPort_.contains(s->port()); });
      // Slot 0 is always the wake eventfd, so fds[i] belongs to sockets[i - 1].
      fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
      for (const auto& s : sockets) fds.push_back(pollfd{s->fd(), POLLIN, 0});
    }

    timespec timeout{};
    // With no timer queued, a null timeout lets ppoll block until a wake or a datagram. For a
    // timer due in 1.5 s the timeout becomes 1 s and 500000000 ns.
    timespec* wait = nullptr;
    if (const auto due = timers_.NextDue()) {
      const auto left = std::max(SimTimerQueue::Clock::duration::zero(), *due - SimTimerQueue::Clock::now());
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      timeout.tv_sec = time_t(ns / 1000000000);
      timeout.tv_nsec = long(ns % 1000000000);
      wait = &timeout;
    }
    // A signal interruption just starts another pass; any other ppoll error ends the thread.
    if (ppoll(fds.data(), fds.size(), wait, nullptr) < 0 && errno != EINTR) break;

    // Reading resets the eventfd counter; otherwise it would stay readable and ppoll would never
    // block.
    if (fds[0].revents & POLLIN) {
      std::uint64_t count;
      [[maybe_unused]] const ssize_t n = read(wakeFd_, &count, sizeof count);
    }
    for (std::size_t i = 1; i < fds.size() && !stopping_.load(); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      SimPortSocket& socket = *sockets[i - 1];
      SimPortSocket::Datagram d;
      // Bounded by kReceiveBurst so one busy port cannot starve the others or the timers.
      for (int k = 0; k < kReceiveBurst && socket.Receive(buffer, d); ++k) {
        received_.fetch_add(1, std::memory_order_relaxed);
        // Captured before any check, so truncated and refused datagrams are recorded too; the
        // length is clamped to the buffer.
        if (const auto capture = capture_.load())
          capture->Add({d.fromAddress, d.fromPort}, {d.toAddress, socket.port()},
                       std::span(buffer).first(std::min(d.length, buffer.size())));
        if (d.truncated) {
          rejected_.fetch_add(1, std::memory_order_relaxed);
          continue;
        }
        HandleDatagram(socket, buffer.data(), d.length, d.fromAddress, d.fromPort, d.toAddress);
      }
    }
    for (auto& work : timers_.TakeDue(SimTimerQueue::Clock::now())) work();
  }
}

// Checks run in order, and each failure bumps its own counter: frame validity, then a device at
// the destination address on this socket's port, then that device's type code.
void DeviceSimulator::HandleDatagram(SimPortSocket& socket, const std::uint8_t* bytes, std::size_t length,
                                     std::uint32_t from, std::uint16_t fromPort, std::uint32_t to) {
  const auto accepted = AcceptReceivedDatagram(bytes, length);
  const ReplyView view = accepted ? ReplyView(bytes, *accepted) : ReplyView();
  if (!view.valid()) {
    rejected_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  const SimDevicePtr device = FindDevice(to, socket.port());
  if (!device) {
    unknown_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  if (view.typeCode() != device->typeCode()) {
    wrongType_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  const Peer peer{from, fromPort};
  SimReplies out;
  {
    std::lock_guard lock(device->mutex());
    // A request the device does not admit is dropped without any counter.
    if (!device->AdmitRequest(peer, view.command())) return;
    // With no handler for this command, `out` stays empty and Deliver sends nothing.
    if (const SimCommandHandler* handler = behaviours_.Find(device->typeCode(), view.command(), view.payload()))
      (*handler)(device->LockedState(), SimRequest{view.header(), view.payload()}, out);
  }
  // Sent after the device lock is released, because Emit and SendNow take that lock themselves.
  Deliver(device, peer, out);
}

// Each deferred piece of work runs later under the device lock, and its own output goes through
// Deliver again, so chains of delayed replies are possible.
void DeviceSimulator::Deliver(const SimDevicePtr& device, const Peer& peer, SimReplies& out) {
  for (auto& later : out.laters()) {
    std::weak_ptr<SimulatedDevice> weak = device;
    Schedule(later.after, [this, weak, peer, work = std::move(later.work)] {
      const SimDevicePtr d = weak.lock();
      if (!d || !d->attached()) return;
      SimReplies next;
      {
        std::lock_guard lock(d->mutex());
        work(d->LockedState(), next);
      }
      Deliver(d, peer, next);
    });
  }
  for (const auto& reply : out.replies()) Emit(device, peer, reply);
}

void DeviceSimulator::Emit(const SimDevicePtr& device, const Peer& peer, const SimReply& reply) {
  SimulatedDevice::ReplyFate fate;
  {
    std::lock_guard lock(device->mutex());
    fate = device->DecideReplyFate();
  }
  if (fate.drop) return;
  // The frame carries the payload length in 16 bits, so a longer payload is cut to 65535 bytes.
  const std::size_t length = std::min<std::size_t>(reply.payload.size(), 0xFFFF);
  std::vector<std::uint8_t> bytes = BuildLinkFrame(device->typeCode(), reply.command, reply.segmentNumber,
                                                   reply.segmentCount, reply.payload.data(), std::uint16_t(length));
  // Flipping the last byte spoils the frame's check value, as the receiver would see from a
  // damaged frame.
  if (fate.corrupt) bytes.back() ^= 0xFF;
  // A reply's own delay and the fault delay add up; a total of zero or less sends at once.
  const auto after = reply.after + fate.delay;
  for (auto& datagram : device->ShapeReply(std::move(bytes), fate)) {
    if (after.count() <= 0) {
      SendNow(device, peer, datagram);
      continue;
    }
    std::weak_ptr<SimulatedDevice> weak = device;
    Schedule(after, [this, weak, peer, datagram = std::move(datagram)] {
      const SimDevicePtr d = weak.lock();
      if (d && d->attached()) SendNow(d, peer, datagram);
    });
  }
}

// Silence is checked at send time, so silencing a device also stops replies already scheduled.
void DeviceSimulator::SendNow(const SimDevicePtr& device, const Peer& peer, const std::vector<std::uint8_t>& bytes) {
  {
    std::lock_guard lock(device->mutex());
    if (device->LockedSilent()) return;
  }
  if (!device->socket()->SendFrom(device->address(), peer.address, peer.port, bytes)) {
    sendFailures_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  // Only datagrams that were actually sent are captured and counted.
  if (const auto capture = capture_.load())
    capture->Add({device->address(), device->port()}, {peer.address, peer.port}, bytes);
  std::lock_guard lock(device->mutex());
  device->CountSent();
}
