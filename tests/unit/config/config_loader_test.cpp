// LoadConfig against a real file under a simulated server directory: where
// the file is looked for, the three kinds of failure, and what the JSON
// parser decides on its own (byte-order mark, repeated keys, syntax errors).
#include <stdlib.h>
#if !defined(_WIN32)
#  include <sys/stat.h>  // mkfifo
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/config.h"
#include "config/config_loader.h"
#include "config_printers.h"
#include "sim/host/long_path.h"
#include "sim/host/sim_host.h"
#include "tests/support/platform.h"

namespace BrackwaterKit {
namespace {

class ConfigLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    serverDirectory_ = testsupport::MakeTempDirectory("config_loader");
    sim::SetServerDirectory(serverDirectory_.string());
  }

  void TearDown() override { std::filesystem::remove_all(serverDirectory_); }

  std::filesystem::path ConfigPath() const {
    return serverDirectory_ / "ArkApi" / "Plugins" / "BrackwaterKit" / "config.json";
  }

  void WriteConfig(const std::string& text) const {
    std::filesystem::create_directories(ConfigPath().parent_path());
    std::ofstream(ConfigPath(), std::ios::binary | std::ios::trunc) << text;
  }

  std::filesystem::path serverDirectory_;
};

// One kind of separator throughout: the platform's own.
TEST_F(ConfigLoaderTest, FileIsLookedForInThePluginFolderOfTheServerDirectory) {
  EXPECT_EQ(ConfigFilePath(), ConfigPath().string());
}

// Windows servers live in folders such as C:\Servers\Jörg\, which the host
// reports in the ANSI code page: the file must open all the same. (A name
// the code page cannot hold is found from the module's own folder, where
// the host loads it: the integration tests' ModulePathTest.)
TEST_F(ConfigLoaderTest, ServerDirectoryWithCharactersBeyondAsciiOpens) {
  const std::filesystem::path root = serverDirectory_ / u8"J\u00F6rg";
  const std::filesystem::path folder = root / "ArkApi" / "Plugins" / "BrackwaterKit";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "config.json", std::ios::binary) << R"({"GrowthMultiplier": 2.5})";
  const std::u8string rootText = root.u8string();
  sim::SetServerDirectory(std::string(rootText.begin(), rootText.end()));

  EXPECT_EQ(LoadConfig()->GrowthMultiplier, 2.5);
}

// Past MAX_PATH Windows opens a file only by its \\?\ form, in which "/"
// and ".." are not parsed; the server directory as the host reports it may
// hold both.
TEST_F(ConfigLoaderTest, ServerDirectoryPastMaxPathOpens) {
  std::filesystem::path root = serverDirectory_ / "sub";
  while (root.native().size() < 300) {
    root /= std::string(60, 'd');
  }
  const std::filesystem::path folder = root / "ArkApi" / "Plugins" / "BrackwaterKit";
  std::filesystem::create_directories(sim::LongPathForm(folder));
  std::ofstream(sim::LongPathForm(folder / "config.json"), std::ios::binary) << R"({"GrowthMultiplier": 2.5})";
  sim::SetServerDirectory((root / "..").string() + "/" + root.filename().string());

  EXPECT_EQ(LoadConfig()->GrowthMultiplier, 2.5);
  // Taken down by hand: remove_all lists directories through the MinGW
  // runtime, which cannot reach these.
  std::filesystem::remove(sim::LongPathForm(folder / "config.json"));
  for (std::filesystem::path directory = folder; directory != serverDirectory_; directory = directory.parent_path()) {
    std::filesystem::remove(sim::LongPathForm(directory));
  }
}

TEST_F(ConfigLoaderTest, MissingFileIsARuntimeErrorNamingTheFullPath) {
  try {
    LoadConfig();
    FAIL() << "loaded a file that does not exist";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(), "Can't open config.json at " + ConfigPath().string());
  }
}

TEST_F(ConfigLoaderTest, EmptyObjectGivesANewSnapshotOfTheDefaults) {
  WriteConfig("{}\n");
  const ConfigSnapshot first = LoadConfig();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, Config{});
  EXPECT_NE(LoadConfig(), first);
}

TEST_F(ConfigLoaderTest, EveryCallReadsTheFileAfresh) {
  WriteConfig(R"({"GrowthMultiplier": 2})");
  EXPECT_EQ(LoadConfig()->GrowthMultiplier, 2.0);
  WriteConfig(R"({"GrowthMultiplier": 3})");
  EXPECT_EQ(LoadConfig()->GrowthMultiplier, 3.0);
}

TEST_F(ConfigLoaderTest, ValidationFailuresComeThroughAsInvalidArgument) {
  WriteConfig(R"({"Advanced": {"SurgeChance": 2, "OverrideSurgeChance": false}})");
  try {
    LoadConfig();
    FAIL() << "loaded an out-of-range chance";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Advanced.SurgeChance must be between 0.0 and 1.0");
  }
}

// What the file's bytes mean, beyond the parser's own rules.
struct FileText {
  const char* name;
  const char* text;
  double growth;
};

void PrintTo(const FileText& value, std::ostream* out) {
  *out << value.name;
}

class ConfigFileTextTest : public ConfigLoaderTest, public testing::WithParamInterface<FileText> {};

TEST_P(ConfigFileTextTest, GivesTheGrowthItSays) {
  WriteConfig(GetParam().text);
  EXPECT_EQ(LoadConfig()->GrowthMultiplier, GetParam().growth);
}

INSTANTIATE_TEST_SUITE_P(Texts, ConfigFileTextTest,
                         testing::Values(FileText{"ByteOrderMarkIsAccepted", "\xEF\xBB\xBF{\"GrowthMultiplier\": 8}",
                                                  8.0},
                                         FileText{"RepeatedKeyKeepsItsLaterValue",
                                                  R"({"GrowthMultiplier": 50, "GrowthMultiplier": 2})", 2.0}),
                         [](const testing::TestParamInfo<FileText>& info) { return info.param.name; });

TEST_F(ConfigLoaderTest, ShippedSampleHoldsEveryDefault) {
  std::ifstream sample(BRACKWATER_DIST_DIR "/ArkApi/Plugins/BrackwaterKit/config.json", std::ios::binary);
  ASSERT_TRUE(sample.is_open());
  WriteConfig(std::string(std::istreambuf_iterator<char>(sample), {}));
  EXPECT_EQ(*LoadConfig(), Config{});
}

// Anything but a regular file (after following symlinks) is refused with the
// same message as a missing file, and never waited on: a FIFO with no writer
// would otherwise block the game thread for good. So is a file that opens
// but cannot be read: a read error is not the end of the file.
struct NotARegularFile {
  const char* label;
  void (*make)(const std::filesystem::path& path);
  bool regular = false;  // the one kind that loads
};

void PrintTo(const NotARegularFile& value, std::ostream* out) {
  *out << value.label;
}

class ConfigPathNotARegularFile : public ConfigLoaderTest, public testing::WithParamInterface<NotARegularFile> {};

TEST_P(ConfigPathNotARegularFile, OnlyARegularFileLoadsAndNothingBlocks) {
  std::filesystem::create_directories(ConfigPath().parent_path());
  GetParam().make(ConfigPath());

  // Run on a thread of its own so that a blocking open fails the test instead
  // of hanging it: the FIFO case gets a writer only if the load is stuck.
  std::promise<std::string> message;
  std::future<std::string> answer = message.get_future();
  std::thread load([&message] {
    try {
      message.set_value("(loaded) GrowthMultiplier " + std::to_string(LoadConfig()->GrowthMultiplier));
    } catch (const std::exception& error) {
      message.set_value(error.what());
    }
  });
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "LoadConfig blocked on " << GetParam().label;
    std::ofstream unblock(ConfigPath());  // opening for writing releases a blocked reader
  }
  load.join();
  // The message carries the path as the plugin builds it.
  EXPECT_EQ(answer.get(), GetParam().regular ? "(loaded) GrowthMultiplier 2.000000"
                                             : "Can't open config.json at " + ConfigPath().string());
}

// Outside the macro: a directive inside macro arguments is undefined.
const NotARegularFile kNotARegularFile[] = {
    NotARegularFile{"RegularFile",
                    [](const std::filesystem::path& path) {
                      std::ofstream(path, std::ios::binary) << R"({"GrowthMultiplier": 2})";
                    },
                    true},
    NotARegularFile{"Directory", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
#if !defined(_WIN32)  // FIFOs, /proc and unprivileged symbolic links are POSIX's
    NotARegularFile{"Fifo", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    NotARegularFile{
        "SymlinkToADirectory",
        [](const std::filesystem::path& path) { std::filesystem::create_directory_symlink(path.parent_path(), path); }},
    // A regular file whose bytes cannot be read (EIO at offset 0).
    NotARegularFile{"UnreadableRegularFile",
                    [](const std::filesystem::path& path) { std::filesystem::create_symlink("/proc/self/mem", path); }},
    NotARegularFile{"DanglingSymlink",
                    [](const std::filesystem::path& path) {
                      std::filesystem::create_symlink(path.parent_path() / "missing.json", path);
                    }},
#endif
};

INSTANTIATE_TEST_SUITE_P(Kinds, ConfigPathNotARegularFile, testing::ValuesIn(kNotARegularFile),
                         [](const testing::TestParamInfo<NotARegularFile>& info) {
                           return std::string(info.param.label);
                         });

#if !defined(_WIN32)  // FIFOs are POSIX's
// config.json swapped between a regular file and a FIFO while it is loaded
// over and over: the kind is decided on the opened file, so every load either
// reads the regular file or refuses the FIFO, and none waits for a writer.
TEST_F(ConfigLoaderTest, FileSwappedWithAFifoNeverBlocksALoad) {
  WriteConfig(R"({"GrowthMultiplier": 2})");
  const std::filesystem::path folder = ConfigPath().parent_path();
  const std::filesystem::path fifo = folder / "kept.fifo";
  const std::filesystem::path regular = folder / "kept.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::copy_file(ConfigPath(), regular);

  std::atomic<bool> done{false};
  std::thread swapper([&] {
    const std::filesystem::path staged = folder / "staged";
    for (bool useFifo = true; !done.load(); useFifo = !useFifo) {
      // A hard link keeps the FIFO reachable under its own name, so a stuck
      // reader can be released below.
      std::filesystem::create_hard_link(useFifo ? fifo : regular, staged);
      std::filesystem::rename(staged, ConfigPath());
    }
  });
  std::promise<std::string> outcome;
  std::future<std::string> answer = outcome.get_future();
  std::thread loads([&outcome] {
    int loaded = 0;
    int refused = 0;
    for (int i = 0; i < 2000; ++i) {
      try {
        loaded += LoadConfig()->GrowthMultiplier == 2.0 ? 1 : 0;
      } catch (const std::runtime_error& error) {
        refused += std::string(error.what()).starts_with("Can't open config.json at ") ? 1 : 0;
      }
    }
    outcome.set_value(std::to_string(loaded + refused));
  });
  if (answer.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "a load blocked on the FIFO";
    std::ofstream unblock(fifo);
  }
  loads.join();
  done = true;
  swapper.join();
  // Every load ended one of the two ways.
  EXPECT_EQ(answer.get(), "2000");
}
#endif

// The library stops reading at a NUL byte; the file is read by its length,
// so what lies behind one is not silently ignored.
TEST_F(ConfigLoaderTest, NulByteAfterTheObjectIsRefused) {
  WriteConfig(std::string("{\"GrowthMultiplier\": 2}\0junk", 28));
  try {
    LoadConfig();
    ADD_FAILURE() << "accepted text after a NUL byte";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "config.json has a NUL byte at offset 23; only whitespace may follow the JSON value");
  }
}

// Before the value is complete a NUL byte is the parser's business: inside a
// string it is a control character, elsewhere the text ends too early.
TEST_F(ConfigLoaderTest, NulByteBeforeTheValueEndsGetsTheParsersOwnMessage) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {std::string("{\"Gen\0eral\": {}}", 16),
       R"([json.exception.parse_error.101] parse error at line 1, column 6: syntax error while parsing object key - )"
       R"(invalid string: control character U+0000 (NUL) must be escaped to \u0000; last read: '"Gen<U+0000>'; )"
       R"(expected string literal)"},
      {std::string("{\"GrowthMultiplier\": \0 2}", 24),
       "[json.exception.parse_error.101] parse error at line 1, column 22: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
      {std::string("{\"GrowthMultiplier\": 2\0}", 23),
       "[json.exception.parse_error.101] parse error at line 1, column 23: syntax error while parsing object - "
       "unexpected end of input; expected '}'"},
  };
  for (const Case& c : cases) {
    WriteConfig(c.text);
    try {
      LoadConfig();
      ADD_FAILURE() << "accepted a NUL byte";
    } catch (const nlohmann::json::parse_error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// A real file is under 1 KiB; one past 1 MiB is refused by its size before
// it is read, however large (a sparse file of 3 GiB costs nothing here).
TEST_F(ConfigLoaderTest, FileOverOneMebibyteIsRefusedByItsSize) {
  const std::string twice = R"({"GrowthMultiplier": 2})";
  const std::string tooLarge = "config.json at " + ConfigFilePath() + " is larger than 1048576 bytes (1 MiB)";
  struct Case {
    const char* label;
    std::uintmax_t size;  // `twice` padded with spaces to this size
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {"ExactlyOneMebibyte", 1U << 20, std::nullopt},
      {"OneByteMore", (1U << 20) + 1, tooLarge},
      {"ThreeGibibytes", std::uintmax_t{3} << 30, tooLarge},
  };
  for (const Case& c : cases) {
    WriteConfig(twice);
    if (c.size < (std::uintmax_t{1} << 30)) {
      std::ofstream(ConfigPath(), std::ios::binary | std::ios::app) << std::string(c.size - twice.size(), ' ');
    } else {
      std::filesystem::resize_file(ConfigPath(), c.size);
    }
    ASSERT_EQ(std::filesystem::file_size(ConfigPath()), c.size) << c.label;
    try {
      EXPECT_EQ(LoadConfig()->GrowthMultiplier, 2.0) << c.label;
      EXPECT_FALSE(c.refusal) << c.label;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), c.refusal.value_or("accepted")) << c.label;
    }
  }
}

#if !defined(_WIN32)  // a symbolic link needs a privilege on Windows
TEST_F(ConfigLoaderTest, SymlinkToARegularFileIsFollowed) {
  WriteConfig(R"({"GrowthMultiplier": 2})");
  const std::filesystem::path target = ConfigPath().parent_path() / "real.json";
  std::filesystem::rename(ConfigPath(), target);
  std::filesystem::create_symlink(target, ConfigPath());
  EXPECT_EQ(LoadConfig()->GrowthMultiplier, 2.0);
}
#endif

// The JSON library quotes the token it stopped at; past 200 bytes the quote
// is cut (then "…"), and every other byte of its message is kept.
TEST_F(ConfigLoaderTest, LongTokensQuotedByTheLibraryAreCapped) {
  const std::string digits(100000, '9');
  const std::string capped = std::string(200, '9') + "…";
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {R"({"GrowthMultiplier": 1)" + digits + "e400}",
       "[json.exception.out_of_range.406] number overflow parsing '1" + std::string(199, '9') + "…'"},
      {"{\"" + digits + "}",
       "[json.exception.parse_error.101] parse error at line 1, column 100004: syntax error while parsing object key "
       "- invalid string: missing closing quote; last read: '\"" +
           std::string(199, '9') + "…'; expected string literal"},
      {R"({"GrowthMultiplier": 1)" + digits + "ex}",
       "[json.exception.parse_error.101] parse error at line 1, column 100024: syntax error while parsing value - "
       "invalid number; expected '+', '-', or digit after exponent; last read: '1" +
           std::string(199, '9') + "…'"},
      {"{\"" + digits + "\n\": 1}",
       "[json.exception.parse_error.101] parse error at line 2, column 0: syntax error while parsing object key "
       "- invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n; last read: '\"" +
           std::string(199, '9') + "…'; expected string literal"},
      // The token holds the library's own "'; expected " before a DEL, which
      // the library leaves raw: its quote ends at the last one.
      {"{} \"'; expected \x7f\\q",
       R"([json.exception.parse_error.101] parse error at line 1, column 19: syntax error while parsing value - )"
       R"(invalid string: forbidden character after backslash; last read: '"'; expected <U+007F>\q'; )"
       R"(expected end of input)"},
  };
  for (const Case& c : cases) {
    WriteConfig(c.text);
    try {
      LoadConfig();
      ADD_FAILURE() << "loaded a file the library refuses";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

struct SyntaxCase {
  const char* label;
  const char* text;
};

class ConfigSyntaxErrors : public ConfigLoaderTest, public testing::WithParamInterface<SyntaxCase> {};

// The library's own exception passes through untouched: the same type and
// text that the library produces when it parses the same file itself.
TEST_P(ConfigSyntaxErrors, PassThroughAsTheLibraryReportsThem) {
  WriteConfig(GetParam().text);
  std::string expectedMessage;
  const std::type_info* expectedType = nullptr;
  try {
    std::ifstream file(ConfigPath());
    const nlohmann::json accepted = nlohmann::json::parse(file);
    FAIL() << "the library accepted the text: " << accepted;
  } catch (const nlohmann::json::exception& error) {
    expectedMessage = error.what();
    expectedType = &typeid(error);
  }

  try {
    LoadConfig();
    FAIL() << "loaded text the library refuses";
  } catch (const nlohmann::json::exception& error) {
    EXPECT_EQ(error.what(), expectedMessage);
    EXPECT_EQ(typeid(error), *expectedType);
    EXPECT_TRUE(std::string(error.what()).starts_with("[json.exception."));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigSyntaxErrors,
                         testing::Values(SyntaxCase{"EmptyFile", ""}, SyntaxCase{"OnlyWhitespace", " \n\t"},
                                         SyntaxCase{"LineComment", "// settings\n{}"},
                                         SyntaxCase{"BlockComment", "{/* none */}"},
                                         SyntaxCase{"TextAfterTheObject", "{} trailing"},
                                         SyntaxCase{"SecondObject", "{}{}"},
                                         SyntaxCase{"TrailingComma", R"({"GrowthMultiplier": 4,})"},
                                         SyntaxCase{"SingleQuotes", "{'GrowthMultiplier': 4}"},
                                         SyntaxCase{"NumberTooLargeForADouble", R"({"GrowthMultiplier": 1e400})"},
                                         SyntaxCase{"NaNLiteral", R"({"GrowthMultiplier": NaN})"}),
                         [](const testing::TestParamInfo<SyntaxCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace BrackwaterKit
