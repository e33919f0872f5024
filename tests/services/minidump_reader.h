#pragma once

// Reads back what a dump holds, checking that every stream, string and
// memory range lies inside the file.

#include "platform/win/minidump_format.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct DumpThread {
    std::uint32_t id = 0;
    std::uint64_t stackStart = 0;
    std::uint32_t stackSize = 0;
    platform::minidump::ContextAmd64 context;
};

struct DumpModule {
    std::uint64_t base = 0;
    std::uint32_t size = 0;
    std::string path;
    std::vector<std::uint8_t> buildId;
};

struct ReadDump {
    std::vector<std::uint32_t> streamTypes;
    std::vector<DumpThread> threads;
    std::vector<DumpModule> modules;
    std::optional<platform::minidump::ExceptionStream> exception;
    std::optional<platform::minidump::SystemInfo> system;
    std::string systemText;
    std::string maps;
    std::string status;
    std::uint32_t processId = 0;
    std::size_t memoryRanges = 0;
};

// Nullopt with `error` saying what is wrong.
std::optional<ReadDump> ReadMiniDump(const std::filesystem::path& file, std::string& error);

// The GNU build id of an ELF file on disk, empty when it has none.
std::vector<std::uint8_t> BuildIdOfFile(const std::filesystem::path& file);

}  // namespace testing_support
