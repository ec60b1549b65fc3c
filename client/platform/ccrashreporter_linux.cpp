/*
 * Catches fatal signals, writes a text report and lets the process die of the same signal. The
 * constructor fills the file-level buffers, then installs the handlers; the destructor puts the
 * former ones back. On a fault, onFatalSignal writes the dump to the prepared path, tells the
 * callback how that went and raises the signal again with its default action. The handler gets no
 * object from the system, so this state is shared at file level, and just one reporter can be
 * armed.
 */
#include "platform/ccrashreporter.h"

#include <QFile>
#include <QUuid>

#include <atomic>
#include <climits>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

// Everything the signal handler touches is prepared when the reporter is
// armed: a crashed process may have a corrupt heap, so the handler only
// formats into fixed buffers and calls the system's async-signal-safe
// functions.
namespace {

struct FatalSignal
{
    int number = 0;
    const char *name = "";
};

const FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"},
    {SIGABRT, "SIGABRT"}, {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"},
};
constexpr int kFatalSignalCount = int(sizeof(kFatalSignals) / sizeof(kFatalSignals[0]));
constexpr int kMaxFrames = 64;
constexpr size_t kAlternateStackSize = 256 * 1024;

// Filled and read by the same index as kFatalSignals, so entry 0 is the former SIGSEGV action.
struct sigaction previousActions[kFatalSignalCount];
char dumpFolder[PATH_MAX];
char dumpId[64];
char dumpPath[PATH_MAX];
CCrashReporter::DumpCallback dumpCallback = nullptr;
void *dumpContext = nullptr;
const CCrashReporter *activeReporter = nullptr;
// Set by the first fatal signal and not cleared again, so a process writes at most one report.
std::atomic_flag handling = ATOMIC_FLAG_INIT;

const char *signalName(int number)
{
    for (const FatalSignal &fatal : kFatalSignals) {
        if (fatal.number == number)
            return fatal.name;
    }
    return "unknown";
}

// Decimal or hexadecimal text of a number in a caller's buffer.
const char *numberText(char (&buffer)[32], unsigned long long value, unsigned base)
{
    // Digits are filled in backwards from the buffer's end, so the result points into the buffer,
    // not at its start, and lasts only until the buffer is reused. 255 in base 16 stores 'f', then
    // 'f' before it, giving "ff". The loop body runs before its test, so 0 gives "0".
    char *end = buffer + sizeof(buffer) - 1;
    *end = '\0';
    char *digit = end;
    do {
        *--digit = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && digit > buffer);
    return digit;
}

bool writeText(int fd, const char *text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        // A write may take only part of the text; the loop goes on with the rest.
        const ssize_t written = ::write(fd, text, left);
        if (written <= 0)
            return false;
        text += written;
        left -= size_t(written);
    }
    return true;
}

bool writeLine(int fd, const char *label, const char *value)
{
    return writeText(fd, label) && writeText(fd, value) && writeText(fd, "\n");
}

bool writeSignedLine(int fd, const char *label, long long value)
{
    char decimal[32];
    // Negating in unsigned arithmetic avoids the overflow that the smallest long long would cause:
    // -6 becomes 6, and the sign is written separately.
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    return writeText(fd, label) && writeText(fd, value < 0 ? "-" : "")
           && writeLine(fd, "", numberText(decimal, magnitude, 10));
}

bool writeReport(int fd, int number, const siginfo_t *info)
{
    char text[32];
    bool ok = writeText(fd, "Quillory Writing crash report\n");
    ok = ok && writeLine(fd, "signal: ", numberText(text, unsigned(number), 10));
    ok = ok && writeLine(fd, "name: ", signalName(number));
    ok = ok && writeSignedLine(fd, "code: ", info ? info->si_code : 0);
    ok = ok && writeText(fd, "address: 0x")
         && writeLine(fd, "", numberText(text, reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr), 16));
    ok = ok && writeLine(fd, "pid: ", numberText(text, unsigned(::getpid()), 10));
    ok = ok && writeLine(fd, "time: ", numberText(text, static_cast<unsigned long long>(std::time(nullptr)), 10));
    ok = ok && writeText(fd, "stack:\n");
    if (!ok)
        return false;
    void *frames[kMaxFrames];
    // This variant writes straight to the descriptor, while backtrace_symbols would allocate its
    // result.
    backtrace_symbols_fd(frames, backtrace(frames, kMaxFrames), fd);
    return true;
}

bool writeDump(int number, const siginfo_t *info)
{
    const int fd = ::open(dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = writeReport(fd, number, info);
    // Closing comes first in the expression so that the descriptor is released even after a failed
    // report; a failing close also counts as not written.
    return ::close(fd) == 0 && written;
}

void endWithSignal(int number)
{
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(number, &fallback, nullptr);
    // The signal is blocked inside its handler: it is delivered, now with the
    // default action, as soon as the handler returns.
    ::raise(number);
}

void onFatalSignal(int number, siginfo_t *info, void *)
{
    // A second fault while the report is written must not write it again.
    if (!handling.test_and_set()) {
        const bool written = writeDump(number, info);
        if (dumpCallback)
            dumpCallback(dumpFolder, dumpId, dumpContext, written);
    }
    endWithSignal(number);
}

bool copyText(char *target, size_t capacity, const QByteArray &text)
{
    // The terminating null needs a byte too: a 64-byte target takes 63 characters at most. Text
    // that is too long is refused rather than cut.
    if (size_t(text.size()) >= capacity)
        return false;
    std::memcpy(target, text.constData(), size_t(text.size()) + 1);
    return true;
}

// Handlers run on an alternate stack, so a stack overflow of the arming
// thread can still be reported. Other threads keep their own stacks.
void ensureAlternateStack()
{
    stack_t current = {};
    // A stack the thread already has is kept.
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return;
    stack_t stack = {};
    stack.ss_sp = std::malloc(kAlternateStackSize);
    stack.ss_size = kAlternateStackSize;
    if (stack.ss_sp)
        ::sigaltstack(&stack, nullptr);
}

} // namespace

CCrashReporter::CCrashReporter(const QString &folder, DumpCallback callback, void *context)
{
    // A second reporter stays unarmed, and its destructor then leaves the active one's handlers
    // alone.
    if (activeReporter)
        return;
    const QByteArray folderName = QFile::encodeName(folder);
    const QByteArray id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
    const QByteArray path = folderName + '/' + id + ".dmp";
    // A name that does not fit ends the arming before any handler has been replaced.
    if (!copyText(dumpFolder, sizeof(dumpFolder), folderName) || !copyText(dumpId, sizeof(dumpId), id)
        || !copyText(dumpPath, sizeof(dumpPath), path))
        return;
    dumpCallback = callback;
    dumpContext = context;
    // The unwinder loads and allocates on its first use; do that now.
    void *probe[1];
    backtrace(probe, 1);
    ensureAlternateStack();
    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Installed last, because a signal may arrive at once and the handler reads the buffers and
    // callback set above.
    for (int i = 0; i < kFatalSignalCount; ++i)
        ::sigaction(kFatalSignals[i].number, &action, &previousActions[i]);
    activeReporter = this;
    m_armed = true;
}

CCrashReporter::~CCrashReporter()
{
    if (!m_armed)
        return;
    // Handlers go back before the callback is cleared, so a fault in between no longer reaches
    // this reporter.
    for (int i = 0; i < kFatalSignalCount; ++i)
        ::sigaction(kFatalSignals[i].number, &previousActions[i], nullptr);
    dumpCallback = nullptr;
    dumpContext = nullptr;
    activeReporter = nullptr;
}
