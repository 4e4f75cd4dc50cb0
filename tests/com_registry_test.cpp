// The registration store: values, keys, the file it keeps and how it replaces it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <fstream>
#include <thread>
#include <vector>

#include "com/registry.h"
#include "com/unknown.h"
#include "tests/com_support.h"

namespace {

namespace registry = com::registry;
namespace fs = std::filesystem;
using com_test::PrivateStore;
using com_test::ReadWhole;
using com_test::ScopedEnv;
using com_test::WriteWhole;

mode_t ModeOf(const fs::path& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

ino_t InodeOf(const fs::path& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_ino;
}

TEST(Registry, SetsAndGetsValues) {
  PrivateStore store;
  EXPECT_EQ(registry::GetValue("Software\\Corvane", "UNITS"), std::nullopt);
  ASSERT_TRUE(registry::SetValue("Software\\Corvane", "UNITS", "/data/units.cfg"));
  ASSERT_TRUE(registry::SetValue("Software\\Corvane", "", "default text"));
  EXPECT_EQ(registry::GetValue("Software\\Corvane", "UNITS"), "/data/units.cfg");
  EXPECT_EQ(registry::GetValue("Software\\Corvane", ""), "default text");
  EXPECT_EQ(registry::GetValue("Software\\Corvane", "PROPERTIES"), std::nullopt);
  EXPECT_EQ(registry::GetValue("Software", "UNITS"), std::nullopt);
  ASSERT_TRUE(registry::SetValue("Software\\Corvane", "UNITS", "/other.cfg"));
  EXPECT_EQ(registry::GetValue("Software\\Corvane", "UNITS"), "/other.cfg");
  EXPECT_EQ(registry::StorePath(), store.file().string());
}

TEST(Registry, KeysAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
  PrivateStore store;
  ASSERT_TRUE(registry::SetValue("CLSID\\{AB}\\InprocServer32", "ThreadingModel", "Apartment"));
  EXPECT_EQ(registry::GetValue("clsid\\{ab}\\INPROCSERVER32", "threadingmodel"), "Apartment");
  ASSERT_TRUE(registry::SetValue("CLSID\\{ab}\\inprocserver32", "THREADINGMODEL", "Both"));
  EXPECT_EQ(registry::GetValue("CLSID\\{AB}\\InprocServer32", "ThreadingModel"), "Both");
  EXPECT_EQ(registry::SubKeys("clsid"), std::vector<std::string>{"{AB}"});
  EXPECT_EQ(registry::SubKeys("CLSID\\{AB}"), std::vector<std::string>{"InprocServer32"});
  EXPECT_NE(ReadWhole(store.file()).find("V\tThreadingModel\tBoth\n"), std::string::npos);
}

TEST(Registry, RedundantSeparatorsNameTheSameKey) {
  PrivateStore store;
  ASSERT_TRUE(registry::SetValue("\\A\\\\B\\", "v", "1"));
  EXPECT_EQ(registry::GetValue("A\\B", "v"), "1");
  EXPECT_EQ(registry::SubKeys(""), std::vector<std::string>{"A"});
  EXPECT_FALSE(registry::SetValue("", "v", "1"));
  EXPECT_FALSE(registry::SetValue("\\\\", "v", "1"));
}

TEST(Registry, ValuesHoldAnyCharacters) {
  PrivateStore store;
  const std::string values[] = {
      "line one\nline two\r\n",
      "a=b==c",
      "C:\\Program Files\\Sim\\units.cfg",
      "100% sure %41 %zz %",
      "tab\there",
      std::string("zero\0byte", 9),
      "[K\tnot a key]",
      "V\t\tnot a value",
      "Str\xC3\xB6m \xE2\x82\xAC",
      "",
  };
  for (std::size_t i = 0; i < std::size(values); ++i) {
    ASSERT_TRUE(registry::SetValue("Values", "name " + std::to_string(i) + "=\\\n%", values[i])) << i;
  }
  for (std::size_t i = 0; i < std::size(values); ++i) {
    EXPECT_EQ(registry::GetValue("Values", "name " + std::to_string(i) + "=\\\n%"), values[i]) << i;
  }
  ASSERT_TRUE(registry::SetValue("Odd\nKey%", "", "x"));
  EXPECT_EQ(registry::GetValue("odd\nkey%", ""), "x");
}

TEST(Registry, FileIsTheDocumentedText) {
  PrivateStore store;
  ASSERT_TRUE(registry::SetValue("CLSID\\{X}\\InprocServer32", "", "/lib/a b.so"));
  ASSERT_TRUE(registry::SetValue("CLSID\\{X}\\InprocServer32", "ThreadingModel", "Apartment"));
  ASSERT_TRUE(registry::SetValue("Settings", "Note", "50%\tdone\nnext=\\"));
  EXPECT_EQ(ReadWhole(store.file()),
            "corvane-registry 1\n"
            "K\tCLSID\n"
            "K\tCLSID\\{X}\n"
            "K\tCLSID\\{X}\\InprocServer32\n"
            "V\t\t/lib/a b.so\n"
            "V\tThreadingModel\tApartment\n"
            "K\tSettings\n"
            "V\tNote\t50%25%09done%0Anext=\\\n");
}

TEST(Registry, ReadsHandWrittenFiles) {
  PrivateStore store;
  WriteWhole(store.file(),
             "corvane-registry 1\n"
             "K\tHost\\Paths\\Deep\n"  // parents left out
             "V\tunits\t%2Fdata%2funits.cfg\n"
             "V\tUNITS\tlater wins\n"
             "K\thost\\paths\\Deep\n"
             "V\tOther\tx");  // no final line feed
  EXPECT_EQ(registry::GetValue("HOST\\PATHS\\DEEP", "Units"), "later wins");
  EXPECT_EQ(registry::GetValue("Host\\Paths\\Deep", "Other"), "x");
  EXPECT_EQ(registry::SubKeys("Host"), std::vector<std::string>{"Paths"});
  EXPECT_EQ(registry::SubKeys("Host\\Paths"), std::vector<std::string>{"Deep"});
  ASSERT_TRUE(registry::SetValue("Host", "added", "1"));
  EXPECT_EQ(registry::GetValue("Host\\Paths\\Deep", "Other"), "x");
}

TEST(Registry, DeletesATreeAndNothingBesideIt) {
  PrivateStore store;
  for (const char* key : {"App\\B", "App\\B\\C", "App\\B\\C\\D", "App\\BC", "App\\B-x", "App\\A", "Apps"}) {
    ASSERT_TRUE(registry::SetValue(key, "v", key));
  }
  ASSERT_TRUE(registry::DeleteTree("app\\b"));
  for (const char* gone : {"App\\B", "App\\B\\C", "App\\B\\C\\D"}) EXPECT_EQ(registry::GetValue(gone, "v"), std::nullopt);
  for (const char* kept : {"App\\BC", "App\\B-x", "App\\A", "Apps"}) EXPECT_EQ(registry::GetValue(kept, "v"), kept);
  EXPECT_EQ(registry::SubKeys("App"), (std::vector<std::string>{"A", "B-x", "BC"}));
  EXPECT_TRUE(registry::DeleteTree("App\\B"));  // already gone
  EXPECT_TRUE(registry::DeleteTree("Never\\There"));
  EXPECT_FALSE(registry::DeleteTree(""));
  ASSERT_TRUE(registry::DeleteTree("App"));
  EXPECT_EQ(registry::SubKeys(""), std::vector<std::string>{"Apps"});
}

TEST(Registry, ListsDirectSubKeysOnly) {
  PrivateStore store;
  ASSERT_TRUE(registry::SetValue("Root\\Zeta\\Inner", "v", "1"));
  ASSERT_TRUE(registry::SetValue("Root\\alpha", "v", "1"));
  ASSERT_TRUE(registry::SetValue("Root\\Mid\\Inner\\Deeper", "v", "1"));
  ASSERT_TRUE(registry::SetValue("RootSibling", "v", "1"));
  EXPECT_EQ(registry::SubKeys("Root"), (std::vector<std::string>{"alpha", "Mid", "Zeta"}));
  EXPECT_EQ(registry::SubKeys("Root\\Mid"), std::vector<std::string>{"Inner"});
  EXPECT_TRUE(registry::SubKeys("Root\\alpha").empty());
  EXPECT_TRUE(registry::SubKeys("Nowhere").empty());
  EXPECT_EQ(registry::SubKeys(""), (std::vector<std::string>{"Root", "RootSibling"}));
}

TEST(Registry, ForeignFilesReadEmptyAndAreNeverOverwritten) {
  const std::string foreign[] = {
      "hello world\n",
      "corvane-registry 2\nK\tA\n",
      "corvane-registry 1\nV\tname\tvalue before any key\n",
      "corvane-registry 1\nK\tA\nX\tunknown line\n",
      "corvane-registry 1\nK\tA\nV\tno second tab\n",
      "corvane-registry 1\nK\tA\nV\tn\tbroken %4\n",
      "corvane-registry 1\nK\tA\nV\tn\tbroken %G1\n",
      "corvane-registry 1\nK\tA\n\nK\tB\n",
      "corvane-registry 1\nK\t\\\\\n",
      "corvane-registry 1\r\nK\tA\r\n",
      std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10),
  };
  for (const std::string& text : foreign) {
    PrivateStore store;
    WriteWhole(store.file(), text);
    EXPECT_EQ(registry::GetValue("A", "n"), std::nullopt) << text;
    EXPECT_TRUE(registry::SubKeys("").empty()) << text;
    EXPECT_FALSE(registry::SetValue("A", "n", "v")) << text;
    EXPECT_FALSE(registry::DeleteTree("A")) << text;
    EXPECT_EQ(ReadWhole(store.file()), text);
    EXPECT_EQ(com::TakeErrorDescription(),
              "The registration store " + store.file().string() + " is corrupt (it is not in the store's text form); it is left as it is");
  }
}

TEST(Registry, EmptyFileIsAnEmptyStore) {
  PrivateStore store;
  WriteWhole(store.file(), "");
  EXPECT_EQ(registry::GetValue("A", "n"), std::nullopt);
  ASSERT_TRUE(registry::SetValue("A", "n", "v"));
  EXPECT_EQ(registry::GetValue("A", "n"), "v");
}

TEST(Registry, StoreThatIsAFolderCannotBeUsed) {
  PrivateStore store;
  fs::create_directory(store.file());
  EXPECT_EQ(registry::GetValue("A", "n"), std::nullopt);
  EXPECT_FALSE(registry::SetValue("A", "n", "v"));
  EXPECT_EQ(com::TakeErrorDescription(), "The registration store " + store.file().string() + " is not an ordinary file");
}

TEST(Registry, CreatesPrivateFoldersAndAPrivateFile) {
  PrivateStore store("config/corvane/registry");
  ASSERT_TRUE(registry::SetValue("A", "n", "v"));
  EXPECT_EQ(ModeOf(store.file()), 0600u);
  EXPECT_EQ(ModeOf(store.folder() / "config"), 0700u);
  EXPECT_EQ(ModeOf(store.folder() / "config" / "corvane"), 0700u);
}

TEST(Registry, ReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
  PrivateStore store;
  ASSERT_TRUE(registry::SetValue("A", "n", "first"));
  const std::string before = ReadWhole(store.file());
  const ino_t first_inode = InodeOf(store.file());
  std::ifstream reader_of_old(store.file(), std::ios::binary);  // opened before the change

  ASSERT_TRUE(registry::SetValue("A", "n", "second"));
  EXPECT_NE(InodeOf(store.file()), first_inode);  // a new file renamed into place
  std::ostringstream old_text;
  old_text << reader_of_old.rdbuf();
  EXPECT_EQ(old_text.str(), before);  // the old store is still whole for whoever reads it
  EXPECT_EQ(registry::GetValue("A", "n"), "second");
  EXPECT_EQ(ModeOf(store.file()), 0600u);

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(store.folder())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"registry", "registry.lock"}));
}

TEST(Registry, FailedWriteLeavesTheStoreAsItWas) {
  PrivateStore store;
  ASSERT_TRUE(registry::SetValue("A", "n", "kept"));
  const std::string before = ReadWhole(store.file());
  // In a child process whose files may not grow past 64 bytes, the new store cannot be written.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = registry::SetValue("A", "n", std::string(200, 'x'));
    const bool described = com::TakeErrorDescription() ==
                           "Cannot write the registration store " + store.file().string() + ": File too large";
    ::_exit(written ? 1 : described ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadWhole(store.file()), before);
  EXPECT_EQ(registry::GetValue("A", "n"), "kept");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(store.folder())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"registry", "registry.lock"}));  // the temporary file is gone
}

TEST(Registry, ConcurrentWritersLoseNothing) {
  PrivateStore store;
  constexpr int kWriters = 4, kValues = 15;
  // Another process writes at the same time (forked before any thread starts).
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool all = true;
    for (int i = 0; i < kValues; ++i) all = registry::SetValue("Shared", "p_" + std::to_string(i), "y") && all;
    ::_exit(all ? 0 : 1);
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kWriters; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kValues; ++i) {
        EXPECT_TRUE(registry::SetValue("Shared", "t" + std::to_string(t) + "_" + std::to_string(i), "x"));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int t = 0; t < kWriters; ++t) {
    for (int i = 0; i < kValues; ++i) {
      EXPECT_EQ(registry::GetValue("Shared", "t" + std::to_string(t) + "_" + std::to_string(i)), "x");
    }
  }
  for (int i = 0; i < kValues; ++i) EXPECT_EQ(registry::GetValue("Shared", "p_" + std::to_string(i)), "y");
}

// Lookups keep what they read while the file stays the same; every way the file can change is seen
// by the next lookup.
TEST(Registry, LookupsSeeEveryChangeOfTheFile) {
  PrivateStore store;
  auto hand_written = [](const std::string& value) {
    return "corvane-registry 1\nK\tApp\nV\tn\t" + value + "\n";
  };
  // Written in place, keeping the file, its size and its times as they were before the write.
  auto rewrite_in_place = [&](const std::string& text, int seconds_later) {
    struct stat before;
    ASSERT_EQ(::stat(store.file().c_str(), &before), 0);
    std::fstream out(store.file(), std::ios::binary | std::ios::in | std::ios::out);
    out << text;
    out.close();
    const struct timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + seconds_later, before.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, store.file().c_str(), times, 0), 0);
  };

  EXPECT_EQ(registry::GetValue("App", "n"), std::nullopt);  // no file yet
  WriteWhole(store.file(), hand_written("one"));
  EXPECT_EQ(registry::GetValue("App", "n"), "one") << "a file that appeared";
  EXPECT_EQ(registry::GetValue("App", "n"), "one") << "read again unchanged";
  rewrite_in_place(hand_written("two"), 0);
  EXPECT_EQ(registry::GetValue("App", "n"), "two") << "rewritten in place, the same size and modification time";
  rewrite_in_place(hand_written("six"), 1);
  EXPECT_EQ(registry::GetValue("App", "n"), "six") << "rewritten in place, a later modification time";
  WriteWhole(store.file(), hand_written("longer"));
  EXPECT_EQ(registry::GetValue("App", "n"), "longer") << "another size";
  EXPECT_EQ(registry::SubKeys(""), std::vector<std::string>{"App"});

  const pid_t child = ::fork();  // another process replaces the file
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(registry::SetValue("App", "n", "from the child") ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(registry::GetValue("App", "n"), "from the child") << "another file renamed over it";

  ASSERT_TRUE(registry::SetValue("Other", "m", "1"));
  EXPECT_EQ(registry::SubKeys(""), (std::vector<std::string>{"App", "Other"})) << "a change of this process";
  WriteWhole(store.file(), "not a store");
  EXPECT_EQ(registry::GetValue("App", "n"), std::nullopt);
  EXPECT_EQ(com::TakeErrorDescription(), "The registration store " + store.file().string() + " is corrupt (it is not in the store's text form); it is left as it is");
  EXPECT_EQ(registry::GetValue("App", "n"), std::nullopt);
  EXPECT_EQ(com::TakeErrorDescription(), "The registration store " + store.file().string() + " is corrupt (it is not in the store's text form); it is left as it is")
      << "a foreign file says so at every lookup";
  fs::remove(store.file());
  EXPECT_EQ(registry::GetValue("App", "n"), std::nullopt) << "removed";
  EXPECT_TRUE(com::TakeErrorDescription().empty());

  PrivateStore elsewhere;  // another store path
  WriteWhole(elsewhere.file(), hand_written("elsewhere"));
  EXPECT_EQ(registry::GetValue("App", "n"), "elsewhere");
}

TEST(Registry, StoreLocationFollowsTheEnvironment) {
  ScopedEnv no_store("CORVANE_REGISTRY", std::nullopt);
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(registry::StorePath(), "/cfg/corvane/registry");
  }
  {
    ScopedEnv relative_config("XDG_CONFIG_HOME", "relative");  // not a usable folder: ignored
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(registry::StorePath(), "/home/someone/.config/corvane/registry");
  }
  {
    ScopedEnv empty_config("XDG_CONFIG_HOME", "");
    ScopedEnv home("HOME", "/h");
    EXPECT_EQ(registry::StorePath(), "/h/.config/corvane/registry");
  }
  ScopedEnv chosen("CORVANE_REGISTRY", "/chosen/store");
  EXPECT_EQ(registry::StorePath(), "/chosen/store");
}

}  // namespace
