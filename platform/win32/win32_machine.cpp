// The real machine on Windows. Affinity belongs to the whole process here, so
// pinning moves every thread of it; the library is used from one thread at a
// time.

#include "platform/win32/win32_machine.h"

#include <windows.h>
#include <intrin.h>

#include <exception>

#include "platform/pinned_threads.h"
#include "platform/texts.h"
#include "platform/win32/win32_clock_readers.h"

namespace platform {
namespace {

using AffinitySetter = BOOL(WINAPI*)(HANDLE process, DWORD_PTR mask);
using UuidRoutine = long(WINAPI*)(GUID* uuid);

// The calling thread's body and whatever it threw, for the worker thread.
struct WorkerJob {
  const std::function<void()>* body;
  std::exception_ptr failure;
};

DWORD WINAPI RunWorkerJob(LPVOID parameter) {
  auto* job = static_cast<WorkerJob*>(parameter);
  try {
    (*job->body)();
  } catch (...) {
    job->failure = std::current_exception();
  }
  return 0;
}

// The UUID's bytes in the order its text form writes them.
Uuid BytesOf(const GUID& guid) {
  Uuid bytes{};
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(guid.Data1 >> (24 - 8 * i));
  bytes[4] = static_cast<std::uint8_t>(guid.Data2 >> 8);
  bytes[5] = static_cast<std::uint8_t>(guid.Data2);
  bytes[6] = static_cast<std::uint8_t>(guid.Data3 >> 8);
  bytes[7] = static_cast<std::uint8_t>(guid.Data3);
  for (std::size_t i = 0; i < 8; ++i) bytes[8 + i] = guid.Data4[i];
  return bytes;
}

std::uint32_t WindowsMajorVersion() { return LOBYTE(LOWORD(GetVersion())); }

}  // namespace

Win32Machine::SystemEntry Win32Machine::LoadSystemEntry(const std::string& library, const std::string& entry) {
  const HMODULE module = LoadLibraryA(library.c_str());
  if (module == nullptr) return nullptr;
  return reinterpret_cast<SystemEntry>(GetProcAddress(module, entry.c_str()));
}

Win32Machine::Win32Machine(EntryLookup lookup)
    : lookup_(std::move(lookup)),
      affinity_setter_(lookup_(LoadText(TextId::AffinityLibraryName), LoadText(TextId::AffinityEntryName))) {}

namespace {

CpuidRegisters RunCpuid(std::uint32_t leaf, std::uint32_t subleaf) {
  int r[4] = {0, 0, 0, 0};
  __cpuidex(r, static_cast<int>(leaf), static_cast<int>(subleaf));
  return {static_cast<std::uint32_t>(r[0]), static_cast<std::uint32_t>(r[1]), static_cast<std::uint32_t>(r[2]),
          static_cast<std::uint32_t>(r[3])};
}

}  // namespace

CpuidRegisters Win32Machine::Cpuid(std::uint32_t leaf, std::int32_t count) {
  CpuidRegisters r;
  for (std::int32_t i = 0; i < count; ++i) r = RunCpuid(leaf, 0);
  return r;
}

CpuidRegisters Win32Machine::CpuidSubleaf(std::uint32_t leaf, std::uint32_t subleaf) { return RunCpuid(leaf, subleaf); }

std::uint32_t Win32Machine::ProcessorCount() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

bool Win32Machine::CanSetAffinity() { return affinity_setter_ != nullptr; }

// The process's mask within its processor group, pointer-sized: every
// processor of it is kept, the 32 that the pins can name and the rest.
ProcessorSet Win32Machine::SaveAffinity() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return {};
  return ProcessorSet::FromMask(static_cast<std::uint64_t>(process));
}

void Win32Machine::RestoreAffinity(const ProcessorSet& saved) {
  if (saved.Empty()) return;
  SetProcessMask(saved.Mask64());
}

void Win32Machine::SetAffinityMask(std::uint32_t mask) { SetProcessMask(mask); }

void Win32Machine::SetProcessMask(std::uint64_t mask) {
  if (affinity_setter_ == nullptr) return;
  reinterpret_cast<AffinitySetter>(affinity_setter_)(GetCurrentProcess(), static_cast<DWORD_PTR>(mask));
}

void Win32Machine::YieldTimeSlice() { Sleep(0); }

std::uint64_t Win32Machine::TimeStampCounter() { return __rdtsc(); }

std::int64_t Win32Machine::PerformanceCounter() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

std::int64_t Win32Machine::PerformanceFrequency() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

std::uint32_t Win32Machine::TickCountMs() { return GetTickCount(); }

void Win32Machine::SleepMs(std::uint32_t milliseconds) { Sleep(milliseconds); }

PriorityClass Win32Machine::ProcessPriorityClass() {
  const DWORD read = GetPriorityClass(GetCurrentProcess());
  return read == 0 ? PriorityClass::Normal : static_cast<PriorityClass>(read);
}

void Win32Machine::SetProcessPriorityClass(PriorityClass priority) {
  SetPriorityClass(GetCurrentProcess(), static_cast<DWORD>(priority));
}

ThreadPriority Win32Machine::CurrentThreadPriority() {
  const int read = GetThreadPriority(GetCurrentThread());
  return read == THREAD_PRIORITY_ERROR_RETURN ? ThreadPriority::Normal : static_cast<ThreadPriority>(read);
}

void Win32Machine::SetCurrentThreadPriority(ThreadPriority priority) {
  SetThreadPriority(GetCurrentThread(), static_cast<int>(priority));
}

void Win32Machine::RunAtTimeCriticalPriority(const std::function<void()>& body) {
  WorkerJob job{&body, nullptr};
  const HANDLE worker = CreateThread(nullptr, 0, &RunWorkerJob, &job, CREATE_SUSPENDED, nullptr);
  if (worker == nullptr) {
    // No thread to be had: the measurement runs where it was asked for.
    body();
    return;
  }
  SetThreadPriority(worker, THREAD_PRIORITY_TIME_CRITICAL);
  ResumeThread(worker);
  WaitForSingleObject(worker, INFINITE);
  CloseHandle(worker);
  if (job.failure) std::rethrow_exception(job.failure);
}

void Win32Machine::RunPinnedTogether(const std::vector<std::uint32_t>& processors,
                                     const std::function<void(std::size_t)>& body) {
  const auto place = [](std::uint32_t processor) {
    if (processor < 8 * sizeof(DWORD_PTR)) SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << processor);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  };
  RunTogether(processors, place, body);
}

CycleCounterOpening Win32Machine::OpenThreadCycleCounter() {
  return win32_clocks::OpenThreadCycleTime(
      reinterpret_cast<win32_clocks::ThreadCycleQuery>(lookup_("KERNEL32.DLL", "QueryThreadCycleTime")));
}

ActivityReading Win32Machine::ReadActivityCounters(std::uint32_t) {
  return {std::nullopt, "not offered: Windows lets no program read APERF/MPERF"};
}

StatedRate Win32Machine::OperatingSystemTscRate() { return win32_clocks::RegistryProcessorMhz(); }

std::optional<Uuid> Win32Machine::CreateTimeBasedUuid() {
  const char* const entry = WindowsMajorVersion() >= 5 ? "UuidCreateSequential" : "UuidCreate";
  const SystemEntry found = lookup_("RPCRT4.DLL", entry);
  if (found == nullptr) return std::nullopt;
  GUID uuid{};
  // Negative statuses are failures; "only locally unique" is a success.
  if (reinterpret_cast<UuidRoutine>(found)(&uuid) < 0) return std::nullopt;
  return BytesOf(uuid);
}

Machine& RealMachine() {
  static Win32Machine machine;
  return machine;
}

}  // namespace platform
