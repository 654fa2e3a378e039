/*
 * Turns the serve subcommand's option text into ServeOptions, starts a MonitoringService, reports
 * on standard error where its metrics are served, and runs it until SIGINT or SIGTERM arrives.
 * Options are kept as strings while CLI11 parses and are only converted inside the callback, so a
 * bad value ends the run as a CliError. The service's Run waits on the descriptor that StopSignals
 * opens, and Stop is called once Run returns.
 */
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"
#include "model/Ipv4Address.h"
#include "serve/MonitoringService.h"

namespace {

struct ServeCliOptions {
  std::string inventory, listen, events, shard, period = "5";
};

void ParseListen(const std::string& text, ServeOptions& out) {
  const auto colon = text.rfind(':');
  const auto address = colon == std::string::npos ? std::nullopt : ParseIpv4(text.substr(0, colon));
  if (!address) throw CliError("--listen \"" + text + "\" is not ADDRESS:PORT with a dotted IPv4 address");
  out.listenAddress = FormatIpv4(*address);
  out.listenPort = std::uint16_t(ParseCliInteger(text.substr(colon + 1), "--listen port", 0, 65535));
}

// Returns the period truncated to whole milliseconds. For example, "0.25" gives 250 ms, and
// "0.0505" gives 50 ms.
std::chrono::milliseconds ParsePeriod(const std::string& text) {
  std::size_t used = 0;
  double seconds = 0;
  try {
    seconds = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stod must consume the whole text, so "5s" (used 1 of 2) is rejected. A NaN fails the negated
  // range test, and an unparsable string is rejected through used = 0.
  if (used != text.size() || !(seconds >= 0.05 && seconds <= 3600))
    throw CliError("--period must be a number of seconds from 0.05 to 3600");
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// SIGINT and SIGTERM arrive as readable data on a descriptor the service
// waits on, so nothing runs in a signal handler. They are blocked before any
// thread starts, so every thread inherits the mask and none takes them.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    // The descriptor is non-blocking, so the destructor's drain loop ends once no signal is
    // pending.
    fd_ = ::signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ < 0) throw CliError("cannot wait for SIGINT and SIGTERM");
  }
  ~StopSignals() {
    // Take the signals that stopped the service, or unblocking would deliver them.
    signalfd_siginfo info{};
    while (::read(fd_, &info, sizeof info) == sizeof info) {
    }
    ::close(fd_);
    pthread_sigmask(SIG_UNBLOCK, &set_, nullptr);
  }
  int fd() const { return fd_; }

 private:
  sigset_t set_{};
  int fd_ = -1;
};

void Serve(const ServeCliOptions& o) {
  ServeOptions options;
  options.inventoryPath = o.inventory;
  // An empty --listen leaves ServeOptions' own listen defaults in place.
  if (!o.listen.empty()) ParseListen(o.listen, options);
  options.eventsPath = o.events;
  if (!o.shard.empty()) {
    std::string error;
    const auto slice = ShardSlice::Parse(o.shard, &error);
    if (!slice) throw CliError(error);
    options.shard = *slice;
  }
  options.pollPeriod = ParsePeriod(o.period);

  StopSignals signals;
  // Declared after signals, so the service is destroyed first and the signals are only unblocked
  // after it has gone.
  MonitoringService service(options);
  service.onNotice = [](const std::string& text) { std::cerr << text << std::endl; };
  std::string error;
  if (!service.Start(&error)) throw CliError(error);
  const auto ports = service.listeningPorts();
  std::cerr << "serving " << service.devices().size() << " device(s) of " << o.inventory;
  if (options.shard.count > 1) std::cerr << " (shard " << options.shard.Text() << ")";
  // Prints the first port the service reports as listening if there is one, otherwise the
  // configured port; this matters when port 0 was given.
  std::cerr << "; metrics at http://" << options.listenAddress << ":"
            << (ports.empty() ? int(options.listenPort) : ports.front()) << "/metrics; SIGINT or SIGTERM stops"
            << std::endl;
  service.Run(signals.fd());
  service.Stop();
  std::cerr << "stopped" << std::endl;
}

}  // namespace

void RegisterServeCommands(CLI::App& app) {
  // The options live in a shared_ptr captured by the callback, so the option bindings stay valid
  // for as long as the app keeps that callback.
  auto o = std::make_shared<ServeCliOptions>();
  auto* serve = app.add_subcommand(
      "serve", "Poll an inventory until stopped; publish liveness as Prometheus metrics and events as JSON lines");
  serve->add_option("--inventory", o->inventory, "Inventory file (followed: edits are picked up while serving)")
      ->required();
  serve->add_option("--listen", o->listen, "Metrics endpoint ADDRESS:PORT (default 127.0.0.1:9209)");
  serve->add_option("--events", o->events, "Append events as JSON lines to FILE, or '-' for standard output");
  serve->add_option("--shard", o->shard, "Poll only slice K of N of the inventory (K/N, 1 <= K <= N)");
  serve->add_option("--period", o->period, "Seconds between poll passes (default 5)");
  serve->callback([o] { Serve(*o); });
}
