// SPDX-License-Identifier: GPL-3.0-or-later
#include "reelmake/reelmake.h"

#include <optional>
#include <span>

#include "common/fatal.h"
#include "common/filename.h"
#include "common/files.h"
#include "common/memory_guard.h"
#include "frame/command_line.h"
#include "frame/input_file.h"
#include "reelmake/block_options.h"
#include "reelmake/tape_image.h"

namespace zx::reelmake {

namespace {

constexpr std::size_t kRequiredParams = 4;

constexpr std::string_view kBoxLines[] = {
    "",
    "******************************************",
    "*     R E E L M A K E . E X E  V.1.1     *",
    "*     ==============================     *",
    "*                                        *",
    "*  Makes a ZX Spectrum .TAP tape image.  *",
    "*                                        *",
    "******************************************",
    "",
    "The following error occurred:",
};
constexpr std::string_view kMessageIndent = "   ";
constexpr std::string_view kIllegalParameters = "Illegal parameter(s)!";

constexpr std::string_view kUsageLines[] = {
    "Syntax: REELMAKE <source file> <dest file [.TAP]> <block name> <start>",
    "                 [/P] [/P:<block length>]",
    "",
    "<start> = loading-adress for BYTES-blocks or",
    "          LINE-number for PROGRAM-blocks",
    "/P      = creating a program block",
    "/P:<X>  = -\"-, but only the first X bytes (e.g. to cut off",
    "          added variable buffers)",
    "<source file> = pure code or program data of ZX-Spectrum",
    "-       = standard input as <source file>, standard output as <dest file>",
    "",
};

// name: the destination as typed, with its default extension.
Status writeTapeFile(const Text& name, const std::string& blockName, std::uint16_t start,
                         std::span<const std::uint8_t> data, std::uint8_t type) {
  // The whole image first, then one write: a failure leaves no file behind.
  std::vector<std::uint8_t> tape = buildTapeImage(blockName, start, data, type);
  return writeFileAtomic(name, tape.data(), tape.size());
}

Text makeTape(const std::vector<std::string>& params, std::uint8_t* buffer, FailedFile& failure) {
  if (params.size() < kRequiredParams) return Text(kIllegalParameters);
  std::optional<BlockOptions> options =
      parseBlockOptions(std::vector<std::string>(params.begin() + kRequiredParams, params.end()));
  if (!options) return "Illegal number at /P-statement!";
  const std::string sourcePath = findInput(params[0]).path;
  const FileRead source = readFilePrefix(sourcePath, buffer, kSourceBufferSize);
  if (!source.status) {
    failure = {params[0], source.status};
    return "Error during reading the source file!";
  }
  if (!source.atEnd) return "The source file is too large!";
  std::optional<std::int32_t> start = parseInteger(stripSpacesCopy(params[3]));
  if (!start) return "Illegal start adress!";
  std::size_t length = source.count;
  if (options->cutLength != 0 && length >= options->cutLength) length = options->cutLength;
  // The block's length word must count flag, data and checksum.
  if (length > kLargestBody) return "The source file is too large!";
  const std::uint8_t type = options->program ? kProgramType : kBytesType;
  const auto startValue = static_cast<std::uint16_t>(static_cast<std::uint32_t>(*start) & 0xFFFF);
  Text destination(params[1]);  // never cut: a name longer than any path is the system's to refuse
  // A device, a FIFO or "-" is the destination itself.
  if (!isSpecialTarget(destination)) addDefaultExtension(destination, ".TAP");
  if (namesInput(destination, sourcePath)) {
    failure = {destination, failed("the destination is the source file itself; nothing written")};
    return "The destination file is the source file!";
  }
  const Status written = writeTapeFile(destination, params[2], startValue, std::span(buffer, length), type);
  if (!written) {
    failure = {destination, written};
    return "Error during writing the destination file!";
  }
  return Text();
}

}  // namespace

extern constexpr ErrorBox kReelmakeBox{kBoxLines, kMessageIndent, "", kUsageLines};
extern constexpr ToolInfo kReelmakeTool{"reelmake", kReelmakeBox, kIllegalParameters, {}};

Text runReelmake(const std::vector<std::string>& params) {
  FailedFile failure;
  return runReelmake(params, failure);
}

Text runReelmake(const std::vector<std::string>& params, FailedFile& failure) {
  std::unique_ptr<std::uint8_t[]> buffer = allocateBuffer(kSourceBufferSize);
  if (!buffer) return "Not enough memory to run program!";
  return makeTape(params, buffer.get(), failure);
}

int reelmakeMain(int argc, char** argv) {
  installFatalErrorReport();
  CommandLine line;
  if (auto status = readCommandLine(kReelmakeTool, std::vector<std::string>(argv + 1, argv + argc), line))
    return *status;
  FailedFile failure;
  Text message = runReelmake(line.words, failure);
  if (message.empty()) return 0;
  showFailure(kReelmakeBox, message, kReelmakeTool.name, failure.name, failure.status);
  return 1;
}

}  // namespace zx::reelmake
