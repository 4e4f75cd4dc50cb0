// Environment variables, ordinary files, module paths and the message sink.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

#include "com/bstr.h"
#include "com/message.h"
#include "com/system.h"
#include "tests/com_support.h"

namespace {

namespace fs = std::filesystem;
using com_test::ScopedEnv;
using com_test::TempFolder;

TEST(System, EnvironmentGivesSetValuesOnly) {
  ScopedEnv set("CORVANE_COM_TEST_VALUE", "a value = with signs");
  ScopedEnv empty("CORVANE_COM_TEST_EMPTY", "");
  ScopedEnv unset("CORVANE_COM_TEST_UNSET", std::nullopt);
  EXPECT_EQ(com::Environment("CORVANE_COM_TEST_VALUE"), "a value = with signs");
  EXPECT_EQ(com::Environment("CORVANE_COM_TEST_EMPTY"), "");
  EXPECT_EQ(com::Environment("CORVANE_COM_TEST_UNSET"), std::nullopt);
  EXPECT_EQ(com::Environment(""), std::nullopt);
  EXPECT_EQ(com::Environment("CORVANE_COM_TEST_VALUE=a"), std::nullopt);
}

TEST(System, OnlyOrdinaryVisibleFilesExist) {
  TempFolder folder;
  const fs::path file = folder.path() / "run.sum";
  com_test::WriteWhole(file, "x");
  com_test::WriteWhole(folder.path() / ".hidden", "x");
  fs::create_directory(folder.path() / "folder");
  fs::create_symlink(file, folder.path() / "link-to-file");
  fs::create_symlink(folder.path() / "folder", folder.path() / "link-to-folder");
  fs::create_symlink(folder.path() / "gone", folder.path() / "dangling");
  const fs::path socket_path = folder.path() / "socket";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const std::pair<std::string, bool> table[] = {
      {file.string(), true},
      {(folder.path() / "link-to-file").string(), true},
      {(folder.path() / ".hidden").string(), false},
      {(folder.path() / "folder").string(), false},
      {(folder.path() / "link-to-folder").string(), false},
      {(folder.path() / "dangling").string(), false},
      {(folder.path() / "missing").string(), false},
      {socket_path.string(), false},
      {"/dev/null", false},
      {"", false},
      {(folder.path() / "folder" / "").string(), false},
      {file.string() + std::string("\0tail", 5), false},
  };
  for (const auto& [path, exists] : table) EXPECT_EQ(com::OrdinaryFileExists(path), exists) << path;
  ::close(sock);
}

TEST(System, ModulePathNamesTheLibraryOrProgram) {
  const std::string library = com::ModulePathOf(reinterpret_cast<const void*>(&SysAllocString));
  EXPECT_EQ(fs::path(library).filename(), "libcorvane-com.so");
  EXPECT_TRUE(fs::path(library).is_absolute());
  EXPECT_TRUE(fs::exists(library));

  static const int in_program = 0;
  EXPECT_EQ(com::ModulePathOf(&in_program), fs::canonical("/proc/self/exe").string());
  EXPECT_EQ(com::ModulePathOf(nullptr), "");
  int on_stack = 0;
  EXPECT_EQ(com::ModulePathOf(&on_stack), "");
}

class Messages : public ::testing::Test {
 protected:
  void TearDown() override { com::SetMessageSink(previous_); }
  com::MessageSink previous_ = com::SetMessageSink({});
};

struct Shown {
  std::string title, text;
  com::MessageIcon icon;
  bool operator==(const Shown&) const = default;
};

TEST_F(Messages, InstalledSinkReceivesEachMessage) {
  std::vector<Shown> shown;
  com::SetMessageSink([&](std::string_view title, std::string_view text, com::MessageIcon icon) {
    shown.push_back({std::string(title), std::string(text), icon});
  });
  com::ShowMessage("Reader", "Cannot find file /X", com::MessageIcon::Critical);
  com::ShowMessage("", "No icon", com::MessageIcon::None);
  EXPECT_EQ(shown, (std::vector<Shown>{{"Reader", "Cannot find file /X", com::MessageIcon::Critical},
                                       {"", "No icon", com::MessageIcon::None}}));
}

TEST_F(Messages, SettingASinkGivesBackThePreviousOne) {
  int first = 0, second = 0;
  com::SetMessageSink([&](std::string_view, std::string_view, com::MessageIcon) { ++first; });
  com::MessageSink replaced =
      com::SetMessageSink([&](std::string_view, std::string_view, com::MessageIcon) { ++second; });
  com::ShowMessage("t", "m", com::MessageIcon::None);
  ASSERT_TRUE(replaced);
  replaced("t", "m", com::MessageIcon::None);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(Messages, WithoutASinkMessagesGoToStandardError) {
  ::testing::internal::CaptureStderr();
  com::ShowMessage("Reader", "Error opening log file /tmp\\SFT.LOG", com::MessageIcon::Critical);
  com::ShowMessage("", "plain", com::MessageIcon::None);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[critical] Reader: Error opening log file /tmp\\SFT.LOG\n[none] plain\n");
}

TEST_F(Messages, SinkMayReplaceItselfAndItsFailuresStayInside) {
  int calls = 0;
  com::SetMessageSink([&](std::string_view, std::string_view, com::MessageIcon) {
    ++calls;
    com::SetMessageSink([&](std::string_view, std::string_view, com::MessageIcon) {
      ++calls;
      throw std::runtime_error("a sink that fails");
    });
  });
  com::ShowMessage("t", "first", com::MessageIcon::Information);
  EXPECT_NO_THROW(com::ShowMessage("t", "second", com::MessageIcon::Information));
  EXPECT_EQ(calls, 2);
}

TEST(MessageIcons, HaveNamesAndThePlatformsValues) {
  const std::tuple<com::MessageIcon, std::uint32_t, std::string_view> table[] = {
      {com::MessageIcon::None, 0x00, "none"},
      {com::MessageIcon::Critical, 0x10, "critical"},
      {com::MessageIcon::Question, 0x20, "question"},
      {com::MessageIcon::Exclamation, 0x30, "exclamation"},
      {com::MessageIcon::Information, 0x40, "information"},
  };
  for (const auto& [icon, value, name] : table) {
    EXPECT_EQ(static_cast<std::uint32_t>(icon), value);
    EXPECT_EQ(com::MessageIconName(icon), name);
  }
  EXPECT_EQ(com::MessageIconName(static_cast<com::MessageIcon>(0x50)), "unknown");
}

}  // namespace
