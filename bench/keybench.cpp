// SPDX-License-Identifier: GPL-3.0-or-later
// varnok-keybench VARNOK [options]: times the program as the operator uses it, its real main
// window on an X server. For every log it starts VARNOK, pastes the log through the clipboard with
// Ctrl+V, then types a character at the end of the text and takes it back, key after key, and
// times each key from the moment it is sent until the window answers again.
//   --runs=N          program starts per log (default 5); the figures are medians over the runs
//   --keys=N          keys timed per run (default 21)
//   --lines=A,B,...   log sizes in lines (default 1000,100000,1000000)
//   --kinds=K,...     kinds of log, usual and frames-at-end (default both)
//   --paste-mb=N      also paste a usual log of N MB (default 0: none)
//   --paste-runs=N    program starts for that paste (default 3)
// Prints one --window=... argument per log on standard output, for the table of varnok-benchmarks,
// and what it does on standard error.
//
// "Answers again": the key's result is on the screen, and the main thread is back in its event
// loop. The first shows as damage to the window that the X server reports (the text box redrawn;
// the blinking text cursor alone is too narrow to count); the second as the answer to a
// _NET_WM_PING sent after that. Pings alone under-report: the toolkit reads a ping that follows a
// key from the server together with the key, answers it on the spot and only then handles the key
// it queued, and a second ping may still overtake a key that waits in the toolkit's queue.
#include "bench/beaconlog.h"
#include "bench/median.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using Bench::Median;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Options
{
    QString Program;
    int Runs = 5;
    int Keys = 21;
    std::vector<int> Lines = {1000, 100000, 1000000};
    bool Usual = true;
    bool FramesAtEnd = true;
    int PasteMegabytes = 0;
    int PasteRuns = 3;
};

// What the kernel knows of the program: main-thread CPU time and peak memory.
struct ProcessInfo
{
    qint64 Pid = 0;

    double MainThreadCpuMs() const
    {
        // The main thread's id is the process id; schedstat gives its CPU time in nanoseconds.
        QFile file(QStringLiteral("/proc/%1/task/%1/schedstat").arg(Pid));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return file.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    double StatusKiB(const char *field) const
    {
        QFile file(QStringLiteral("/proc/%1/status").arg(Pid));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(static_cast<qsizetype>(std::strlen(field)))
                    .trimmed()
                    .split(' ')[0]
                    .toDouble();
        }
        return 0;
    }
};

// A process and all the processes below it.
std::vector<qint64> ProcessTree(qint64 pid)
{
    std::vector<qint64> tree{pid};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(tree[i]));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().split(' ')) {
            if (!child.trimmed().isEmpty())
                tree.push_back(child.trimmed().toLongLong());
        }
    }
    return tree;
}

// The driver's own connection to the X server: keys through the XTEST extension, pings, and the
// program's window found by its process id.
class XDriver
{
public:
    XDriver()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("cannot connect to the X server");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        protocols_ = Atom("WM_PROTOCOLS");
        ping_ = Atom("_NET_WM_PING");
        deleteWindow_ = Atom("WM_DELETE_WINDOW");
        pidAtom_ = Atom("_NET_WM_PID");
        // Pongs go to the root window as structure notifications.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const auto *xtest = xcb_get_extension_data(connection_, &xcb_test_id);
        if (!xtest || !xtest->present)
            throw std::runtime_error("the X server has no XTEST extension");
        const auto *damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present)
            throw std::runtime_error("the X server has no DAMAGE extension");
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(
            connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        LoadKeyboard();
        xcb_flush(connection_);
    }
    ~XDriver() { xcb_disconnect(connection_); }
    XDriver(const XDriver &) = delete;
    XDriver &operator=(const XDriver &) = delete;

    // The shown top-level window of the process or of a process it started (the program may run
    // under a tool), once it is there, and the process that shows it.
    std::pair<xcb_window_t, qint64> FindWindow(qint64 pid, std::chrono::seconds patience)
    {
        const auto until = Clock::now() + patience;
        while (Clock::now() < until) {
            for (const qint64 candidate : ProcessTree(pid)) {
                if (const xcb_window_t window = ShownWindowOf(candidate))
                    return {window, candidate};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {0, 0};
    }

    // Gives the window the keyboard, listens to its keys too (see Tap()) and to what is drawn on
    // it.
    void Focus(xcb_window_t window)
    {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
        const xcb_damage_damage_t damage = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(connection_);
    }

    // Forgets every event so far: what comes next is caused by what is sent next.
    void Drain()
    {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    // Waits until something wider than the text cursor has been drawn on the window.
    bool WaitForPaint(std::chrono::milliseconds patience)
    {
        return WaitForEvent(Clock::now() + patience, [this](const auto *event) {
            return (event->response_type & 0x7f) == damageNotify_ &&
                   reinterpret_cast<const xcb_damage_notify_event_t *>(event)->area.width >= 32;
        });
    }

    void Key(xcb_keysym_t keysym, bool press)
    {
        xcb_test_fake_input(connection_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, Keycode(keysym),
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // Presses and releases a key, and returns once the server has delivered the press. The server
    // queues faked input and may deliver requests of other clients first: a ping sent before the
    // key is out could be answered before the program has even seen the key.
    bool Tap(xcb_keysym_t keysym, std::optional<xcb_keysym_t> modifier = std::nullopt)
    {
        if (modifier)
            Key(*modifier, true);
        Key(keysym, true);
        Key(keysym, false);
        if (modifier)
            Key(*modifier, false);
        xcb_flush(connection_);
        const xcb_keycode_t keycode = Keycode(keysym);
        return WaitForEvent(Clock::now() + std::chrono::seconds(10), [keycode](const auto *event) {
            return (event->response_type & 0x7f) == XCB_KEY_PRESS &&
                   reinterpret_cast<const xcb_key_press_event_t *>(event)->detail == keycode;
        });
    }

    // Sends a ping and waits for its answer; false after the patience ran out.
    bool Ping(xcb_window_t window, std::chrono::milliseconds patience)
    {
        const std::uint32_t serial = ++serial_;
        SendProtocol(window, ping_, serial);
        return WaitForEvent(Clock::now() + patience, [this, serial](const auto *got) {
            if ((got->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                return false;
            const auto *answer = reinterpret_cast<const xcb_client_message_event_t *>(got);
            return answer->type == protocols_ && answer->data.data32[0] == ping_ &&
                   answer->data.data32[1] == serial;
        });
    }

    void Close(xcb_window_t window) { SendProtocol(window, deleteWindow_, XCB_CURRENT_TIME); }

private:
    // A WM_PROTOCOLS message, as the window manager sends it: the protocol, a serial or a time
    // stamp, and the window (which a ping's answer carries back).
    void SendProtocol(xcb_window_t window, xcb_atom_t protocol, std::uint32_t data)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols_;
        event.data.data32[0] = protocol;
        event.data.data32[1] = data;
        event.data.data32[2] = window;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(connection_);
    }

    xcb_atom_t Atom(const char *name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_,
                                  xcb_intern_atom(connection_, 0,
                                                  static_cast<std::uint16_t>(std::strlen(name)),
                                                  name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    void LoadKeyboard()
    {
        const xcb_setup_t *setup = xcb_get_setup(connection_);
        minKeycode_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
            xcb_get_keyboard_mapping_reply(
                connection_,
                xcb_get_keyboard_mapping(connection_, minKeycode_,
                                         static_cast<std::uint8_t>(count)),
                nullptr),
            &std::free);
        if (!reply)
            throw std::runtime_error("cannot read the keyboard mapping");
        perKeycode_ = reply->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply.get());
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    }

    xcb_keycode_t Keycode(xcb_keysym_t keysym) const
    {
        for (std::size_t i = 0; i < keysyms_.size(); ++i) {
            if (keysyms_[i] == keysym)
                return static_cast<xcb_keycode_t>(minKeycode_ + i / perKeycode_);
        }
        throw std::runtime_error("a key the benchmark needs is not on the keyboard");
    }

    xcb_window_t ShownWindowOf(qint64 pid)
    {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr),
            &std::free);
        if (!tree)
            return 0;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(
                    connection_, xcb_get_window_attributes(connection_, children[i]), nullptr),
                &std::free);
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
                xcb_get_property_reply(connection_,
                                       xcb_get_property(connection_, 0, children[i], pidAtom_,
                                                        XCB_ATOM_CARDINAL, 0, 1),
                                       nullptr),
                &std::free);
            if (property && xcb_get_property_value_length(property.get()) == 4 &&
                *static_cast<const std::uint32_t *>(xcb_get_property_value(property.get())) ==
                    static_cast<std::uint32_t>(pid))
                return children[i];
        }
        return 0;
    }

    // Reads events until one matches; false once the time is up.
    template <typename Match> bool WaitForEvent(Clock::time_point until, Match &&match)
    {
        while (Clock::now() < until) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> got(
                xcb_poll_for_event(connection_), &std::free);
            if (!got) {
                if (xcb_connection_has_error(connection_))
                    return false;
                WaitForInput(until);
                continue;
            }
            if (match(got.get()))
                return true;
        }
        return false;
    }

    void WaitForInput(Clock::time_point until)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now());
        if (left.count() <= 0)
            return;
        fd_set read;
        FD_ZERO(&read);
        const int fd = xcb_get_file_descriptor(connection_);
        FD_SET(fd, &read);
        timeval timeout{static_cast<time_t>(left.count() / 1000000),
                        static_cast<suseconds_t>(left.count() % 1000000)};
        select(fd + 1, &read, nullptr, nullptr, &timeout);
    }

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t protocols_ = 0, ping_ = 0, deleteWindow_ = 0, pidAtom_ = 0;
    int damageNotify_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
    xcb_keycode_t minKeycode_ = 0;
    int perKeycode_ = 1;
    std::uint32_t serial_ = 0;
};

constexpr xcb_keysym_t KeyX = 0x78, KeyV = 0x76, KeyBackspace = 0xff08, KeyControl = 0xffe3;

struct RunFigures
{
    double PasteMs = 0;
    double PeakKiB = 0;  // the most the program held, up to the end of the paste
    double KeyMs = 0;    // median of the keys of the run
    double KeyCpuMs = 0; // main-thread CPU time, median of the keys of the run
};

// Sends a key and times it until the window answers again: see the top of the file.
std::optional<double> TimeKey(XDriver &x, xcb_window_t window, xcb_keysym_t key,
                              std::optional<xcb_keysym_t> modifier,
                              std::chrono::milliseconds patience)
{
    x.Drain();
    const auto sent = Clock::now();
    if (!x.Tap(key, modifier) || !x.WaitForPaint(patience) || !x.Ping(window, patience))
        return std::nullopt;
    return Milliseconds(Clock::now() - sent);
}

// Waits until the window has drawn nothing for a while and answers, so that the next key finds
// it at rest.
void Settle(XDriver &x, xcb_window_t window, std::chrono::milliseconds quiet)
{
    while (x.WaitForPaint(quiet)) {
    }
    x.Ping(window, std::chrono::seconds(60));
}

std::optional<RunFigures> OneRun(const Options &options, const QString &log, std::string &error)
{
    // The program as installed would run: its own folder, the xcb platform, nothing else set.
    QProcess program;
    program.setProgram(options.Program);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.start();
    if (!program.waitForStarted()) {
        error = "cannot start " + options.Program.toStdString();
        return std::nullopt;
    }
    const auto stop = [&program] {
        program.terminate();
        if (!program.waitForFinished(10000))
            program.kill();
        program.waitForFinished();
    };

    XDriver x;
    const auto [window, shower] = x.FindWindow(program.processId(), std::chrono::seconds(60));
    const ProcessInfo info{shower};
    if (!window) {
        error = "the main window did not show";
        stop();
        return std::nullopt;
    }
    x.Focus(window);
    Settle(x, window, std::chrono::milliseconds(300));

    // The log goes on the clipboard; the driver's main thread serves it to the program.
    QMetaObject::invokeMethod(
        qApp, [&log] { QGuiApplication::clipboard()->setText(log); }, Qt::BlockingQueuedConnection);

    RunFigures figures;
    const double rssBefore = info.StatusKiB("VmRSS:");
    const auto pasteMs = TimeKey(x, window, KeyV, KeyControl, std::chrono::minutes(10));
    if (!pasteMs) {
        error = "the window did not answer after the paste";
        stop();
        return std::nullopt;
    }
    figures.PasteMs = *pasteMs;
    figures.PeakKiB = info.StatusKiB("VmHWM:");
    Settle(x, window, std::chrono::milliseconds(300));
    // The text is held at least once in UTF-16; less means the keys went somewhere else.
    if ((info.StatusKiB("VmRSS:") - rssBefore) * 1024 < static_cast<double>(log.size()) * 2) {
        error = "the paste did not arrive in the window";
        stop();
        return std::nullopt;
    }

    std::vector<double> keys, cpu;
    for (int i = 0; i < options.Keys; ++i) {
        const double cpuBefore = info.MainThreadCpuMs();
        const auto ms = TimeKey(x, window, i % 2 == 0 ? KeyX : KeyBackspace, std::nullopt,
                                std::chrono::seconds(60));
        if (!ms) {
            error = "the window did not answer a key";
            stop();
            return std::nullopt;
        }
        keys.push_back(*ms);
        Settle(x, window, std::chrono::milliseconds(30));
        cpu.push_back(info.MainThreadCpuMs() - cpuBefore);
    }
    figures.KeyMs = Median(keys);
    figures.KeyCpuMs = Median(cpu);

    x.Close(window);
    if (!program.waitForFinished(30000))
        stop();
    return figures;
}

struct LogRun
{
    const char *Kind; // as varnok-benchmarks names it
    int Lines;        // 0 for a log made to a size in bytes
    QString Log;
    int Runs;
};

bool Measure(const Options &options, const LogRun &what)
{
    std::vector<double> pastes, peaks, keys, cpus;
    for (int run = 0; run < what.Runs; ++run) {
        std::string error;
        const auto figures = OneRun(options, what.Log, error);
        if (!figures) {
            std::fprintf(stderr, "varnok-keybench: %s %d lines: %s\n", what.Kind, what.Lines,
                         error.c_str());
            return false;
        }
        std::fprintf(stderr,
                     "  %s, %d lines, run %d: paste %.0f ms, peak %.0f MB, key %.2f ms "
                     "(main thread CPU %.2f ms)\n",
                     what.Kind, what.Lines, run + 1, figures->PasteMs, figures->PeakKiB / 1024,
                     figures->KeyMs, figures->KeyCpuMs);
        pastes.push_back(figures->PasteMs);
        peaks.push_back(figures->PeakKiB);
        keys.push_back(figures->KeyMs);
        cpus.push_back(figures->KeyCpuMs);
    }
    // KIND:LINES:BYTES:KEY_MS:KEY_MIN:KEY_MAX:CPU_MS:PASTE_MS:PEAK_KIB:RUNS
    std::printf("--window=%s:%d:%lld:%.3f:%.3f:%.3f:%.3f:%.1f:%.0f:%d\n", what.Kind, what.Lines,
                static_cast<long long>(Bench::LogBytes(what.Log)), Median(keys),
                *std::min_element(keys.begin(), keys.end()),
                *std::max_element(keys.begin(), keys.end()), Median(cpus), Median(pastes),
                *std::max_element(peaks.begin(), peaks.end()), what.Runs);
    std::fflush(stdout);
    return true;
}

std::optional<Options> ParseOptions(const QStringList &arguments)
{
    Options options;
    for (const QString &argument : arguments.mid(1)) {
        const QString value = argument.section(u'=', 1);
        bool ok = true;
        if (argument.startsWith(QLatin1String("--runs=")))
            options.Runs = value.toInt(&ok);
        else if (argument.startsWith(QLatin1String("--keys=")))
            options.Keys = value.toInt(&ok);
        else if (argument.startsWith(QLatin1String("--paste-mb=")))
            options.PasteMegabytes = value.toInt(&ok);
        else if (argument.startsWith(QLatin1String("--paste-runs=")))
            options.PasteRuns = value.toInt(&ok);
        else if (argument.startsWith(QLatin1String("--kinds="))) {
            const QStringList kinds = value.split(u',', Qt::SkipEmptyParts);
            options.Usual = kinds.contains(QLatin1String("usual"));
            options.FramesAtEnd = kinds.contains(QLatin1String("frames-at-end"));
            ok = int(kinds.size()) == int(options.Usual) + int(options.FramesAtEnd);
        } else if (argument.startsWith(QLatin1String("--lines="))) {
            options.Lines.clear();
            for (const QString &lines : value.split(u',', Qt::SkipEmptyParts)) { // none: paste only
                options.Lines.push_back(lines.toInt(&ok));
                if (!ok || options.Lines.back() <= 0)
                    return std::nullopt;
            }
        } else if (!argument.startsWith(QLatin1String("--")) && options.Program.isEmpty())
            options.Program = argument;
        else
            return std::nullopt;
        if (!ok)
            return std::nullopt;
    }
    if (options.Program.isEmpty() || options.Runs < 1 || options.Keys < 1 ||
        options.PasteRuns < 1 || options.PasteMegabytes < 0)
        return std::nullopt;
    return options;
}

QString UsualLogOfBytes(qint64 bytes)
{
    Bench::BeaconLogGenerator generator;
    QString log;
    log.reserve(bytes + 256);
    while (Bench::LogBytes(log) < bytes)
        generator.AppendLine(log);
    return log;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const auto options = ParseOptions(QCoreApplication::arguments());
    if (!options) {
        std::fputs("Usage: varnok-keybench VARNOK [--runs=N] [--keys=N] [--lines=A,B,...] "
                   "[--kinds=usual,frames-at-end] [--paste-mb=N] [--paste-runs=N]\n",
                   stderr);
        return 2;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fputs("varnok-keybench: needs an X server (run it under xvfb-run)\n", stderr);
        return 2;
    }

    int status = 0;
    QThread *driver = QThread::create([&options, &status] {
        try {
            const std::pair<const char *, Bench::LogKind> kinds[] = {
                {"Usual", Bench::LogKind::Usual}, {"FramesAtEnd", Bench::LogKind::FramesAtEnd}};
            for (const auto &[name, kind] : kinds) {
                if (!(kind == Bench::LogKind::Usual ? options->Usual : options->FramesAtEnd))
                    continue;
                for (const int lines : options->Lines) {
                    if (!Measure(*options,
                                 {name, lines, Bench::BeaconLog(lines, kind), options->Runs}))
                        status = 1;
                }
            }
            if (options->PasteMegabytes > 0 &&
                !Measure(*options,
                         {"Paste", 0,
                          UsualLogOfBytes(static_cast<qint64>(options->PasteMegabytes) * 1000000),
                          options->PasteRuns}))
                status = 1;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "varnok-keybench: %s\n", e.what());
            status = 1;
        }
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    driver->start();
    QGuiApplication::exec();
    driver->wait();
    delete driver;
    return status;
}
