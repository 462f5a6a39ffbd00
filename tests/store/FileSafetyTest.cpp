// Project files on disk: a save replaces the file only when it is complete, and an open
// that fails leaves the document as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "StoreTestClasses.h"
#include "base/Errors.h"
#include "base/FileTime.h"
#include "points/KV_Data.h"
#include "store/MReaders.h"

using namespace korvel;
using namespace korvel::test;
namespace fs = std::filesystem;

namespace {

// Saves and opens project files in a scratch folder made for the running test, and compares what
// is on disk or in memory with the bytes SaveBytes gives. The save tests put a file in place, save
// over it, then read back its bytes and the folder listing. The FailedOpen tests let one
// kCorruptions entry turn a good saved file into a bad one and check that opening it left the
// document untouched. The static TStoreFailing::failSave outlives a test, so TearDown resets it
// even when an assertion ended the test early.
class ProjectFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name of a parameterised test contains a slash, so this path can be two levels deep; that
    // is why create_directories is used and not create_directory, which fails on a missing parent.
    dir_ = fs::temp_directory_path() /
           ("korvel-store-" + std::to_string(std::random_device{}()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    TStoreFailing::failSave = false;
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Binary mode keeps line ends untranslated, so the result can be compared byte for byte. A file
  // that cannot be opened reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller goes on to use it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    // directory_iterator gives the entries in no particular order; sorting makes the list
    // comparable with a fixed one.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Names follow from the arguments: ("other", 3) gives "other layer 0" to "other layer 2", each
  // holding one point file, "/data/0" to "/data/2". The casts are unchecked and rely on AddNew
  // creating exactly these classes.
  static std::unique_ptr<TKV_Project> SampleProject(const std::string& name, int layers) {
    auto project = NewObject<TKV_Project>();
    project->SetName(name);
    for (int l = 0; l < layers; ++l) {
      auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
      layer->SetName(name + " layer " + std::to_string(l));
      static_cast<TKV_PointFile*>(layer->AddNew())->SetFileName("/data/" + std::to_string(l));
    }
    return project;
  }

  fs::path dir_;
};

TEST_F(ProjectFiles, SavingOverALongerFileLeavesExactlyTheNewBytes) {
  const std::string path = Path("p.krv");
  // Far longer than the one-layer project, so a save that wrote over the old bytes without cutting
  // the file would leave a tail of x's.
  Write(path, std::string(100000, 'x'));
  auto project = SampleProject("short", 1);
  project->SaveFile(path);
  EXPECT_EQ(Hex(SaveBytes(*project)), Hex(Read(path)));
  EXPECT_EQ(std::vector<std::string>{"p.krv"}, Listing()) << "no temporary file is left";
}

TEST_F(ProjectFiles, AFailedSaveKeepsThePreviousFile) {
  const std::string path = Path("p.krv");
  Write(path, "the previous project");
  auto list = NewObject<TStoreFailingList>();
  for (int i = 0; i < 2000; ++i)  // more than one block of the stream before the failure
    list->AddNewByCode(71010)->SetName("item " + std::to_string(i));
  // The failing item comes last, so the 2000 items before it have already been written when the
  // exception is thrown.
  list->AddNewByCode(71020);
  TStoreFailing::failSave = true;

  EXPECT_THROW(list->SaveFile(path), std::runtime_error);
  EXPECT_EQ("the previous project", Read(path));
  EXPECT_EQ(std::vector<std::string>{"p.krv"}, Listing()) << "the temporary file is removed";
  // The changes are still unsaved, so a failed save must not clear the flag.
  EXPECT_TRUE(list->GetModified());

  // A folder that does not exist fails before anything is written.
  EXPECT_THROW(list->SaveFile(Path("missing/p.krv")), EFileError);
  EXPECT_FALSE(fs::exists(Path("missing")));

  TStoreFailing::failSave = false;
  list->SaveFile(path);
  auto loaded = NewObject<TStoreFailingList>();
  loaded->OpenFile(path);
  EXPECT_EQ(2001, loaded->Count());
}

struct Corruption {
  const char* name;
  // Makes the file to open at `path` from the bytes of a good project file; false: none.
  std::function<bool(const std::string& path, const std::string& good)> make;
  // True just for the missing file and the folder, which fail as EFileError; the other entries may
  // raise either ERWError or EReadError.
  bool fileError;  // fails as a file error rather than a recorder or read error
};
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }

const Corruption kCorruptions[] = {
    {"cut in half",
     [](const std::string& p, const std::string& good) {
       std::ofstream(p, std::ios::binary) << good.substr(0, good.size() / 2);
       return true;
     },
     false},
    {"cut before the last byte",
     [](const std::string& p, const std::string& good) {
       // Leaves one byte of the two-byte end marker that closes the root object.
       std::ofstream(p, std::ios::binary) << good.substr(0, good.size() - 1);
       return true;
     },
     false},
    {"empty",
     [](const std::string& p, const std::string&) {
       std::ofstream(p, std::ios::binary).flush();
       return true;
     },
     false},
    {"another object class",
     [](const std::string& p, const std::string&) {
       NewObject<TKV_DxfLayer>()->SaveToFile(p);
       return true;
     },
     false},
    {"not a project file",
     [](const std::string& p, const std::string&) {
       std::ofstream(p, std::ios::binary) << "5\np1 1 2\n";
       return true;
     },
     false},
    {"damaged end markers",
     [](const std::string& p, const std::string& good) {
       std::string bad = good;
       bad[bad.size() - 3] = '\x7F';  // the last layer ends with code 0x7FFF
       // Low byte first this is 0x1234, put in place of the root object's 0xFFFF end marker.
       bad.replace(bad.size() - 2, 2, "\x34\x12");
       std::ofstream(p, std::ios::binary) << bad;
       return true;
     },
     false},
    // A project ends where its root object ends: anything after it is damage.
    {"junk after the end",
     [](const std::string& p, const std::string& good) {
       std::ofstream(p, std::ios::binary) << good << "junk";
       return true;
     },
     false},
    {"one zero byte after the end",
     [](const std::string& p, const std::string& good) {
       // Built as a string of length 1, because streaming the literal "\0" would write nothing.
       std::ofstream(p, std::ios::binary) << good << std::string(1, '\0');
       return true;
     },
     false},
    {"a project's first bytes and 4 KiB of FF",
     [](const std::string& p, const std::string&) {
       // The explicit length 6 keeps the zero bytes. After the marker and the class code comes the
       // property count, which the FF bytes turn into -1.
       std::ofstream(p, std::ios::binary)
           << std::string("SO\x01\x00\x01\x00", 6) << std::string(4096, '\xFF');
       return true;
     },
     false},
    {"missing", [](const std::string&, const std::string&) { return false; }, true},
    {"a folder",
     [](const std::string& p, const std::string&) {
       fs::create_directory(p);
       return true;
     },
     true},
};

// ProjectFiles already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FailedOpen : public ProjectFiles, public ::testing::WithParamInterface<Corruption> {};

TEST_P(FailedOpen, KeepsTheDocumentAsItWas) {
  const std::string original = Path("original.krv");
  auto document = SampleProject("document", 2);
  document->SaveFile(original);
  const TDateTime savedTime = document->FileTime();
  // Makes the document differ from its own file, so a failed open that restored it by reading that
  // file again would be noticed.
  document->Layer(1)->SetName("edited after the save");
  const std::string before = SaveBytes(*document);  // clears the flag: set it again
  document->SetModified(true);
  const TGUID identity = document->ObjectGUID();
  // Addresses are kept, not just values: rebuilding an equal tree after the failure would not
  // pass, since others may hold pointers to these objects.
  TMObject* first = document->Item(0);
  TMObject* second = document->Item(1);
  TMObject* file = document->Layer(1)->Item(0);

  const std::string bad = Path("bad.krv");
  GetParam().make(bad, Read(original));
  try {
    document->OpenFile(bad);
    FAIL() << "opened";
  } catch (const EFileError& e) {
    EXPECT_TRUE(GetParam().fileError) << e.what();
  } catch (const ERWError& e) {
    EXPECT_FALSE(GetParam().fileError) << e.what();
  } catch (const EReadError& e) {
    EXPECT_FALSE(GetParam().fileError) << e.what();
  }

  EXPECT_EQ(identity, document->ObjectGUID());
  ASSERT_EQ(2, document->Count());
  EXPECT_EQ(first, document->Item(0));
  EXPECT_EQ(second, document->Item(1));
  EXPECT_EQ(file, document->Layer(1)->Item(0));
  EXPECT_EQ("edited after the save", document->Layer(1)->GetName());
  EXPECT_EQ(original, document->FileName()) << "still bound to its own file";
  EXPECT_EQ(savedTime, document->FileTime());
  EXPECT_TRUE(document->GetModified());
  // State and update count are checked because a load that raises them has to bring them back on
  // the failure path too.
  EXPECT_EQ(osIdle, document->State());
  EXPECT_EQ(0, document->UpdateCount());
  // Comes last because SaveBytes clears the modified flag tested above.
  EXPECT_EQ(Hex(before), Hex(SaveBytes(*document)));
}

// gtest allows just letters, digits and underscores in these names, while the entries' names
// contain spaces, so they go through TestName.
INSTANTIATE_TEST_SUITE_P(Files, FailedOpen, ::testing::ValuesIn(kCorruptions),
                         [](const auto& p) { return TestName(p.param.name); });

TEST_F(ProjectFiles, ASuccessfulOpenReplacesTheDocumentsContent) {
  const std::string path = Path("other.krv");
  auto other = SampleProject("other", 3);
  other->SaveFile(path);

  auto document = SampleProject("document", 1);
  document->OpenFile(path);
  EXPECT_EQ("other", document->GetName());
  ASSERT_EQ(3, document->Count());
  EXPECT_EQ("other layer 2", document->Item(2)->GetName());
  // The document takes over the identity stored in the file along with the content.
  EXPECT_EQ(other->ObjectGUID(), document->ObjectGUID());
  EXPECT_EQ(path, document->FileName());
  EXPECT_FALSE(document->GetModified());
}

#ifdef __linux__
// The iterator's own descriptor for the folder is counted as well, but equally in each call, so
// comparing two results stays valid.
std::size_t OpenFiles() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
    ++n;
  return n;
}

TEST_F(ProjectFiles, TheFileIsClosedAfterALoadAlsoWhenItFails) {
  const std::string path = Path("bad.krv");
  // Marker, class code and then two of the four bytes of the property count, so the load fails in
  // the middle of a field.
  Write(path, std::string("\x53\x4F\x01\x00\x01\x00\x05\x00", 8));
  auto project = NewObject<TKV_Project>();
  const std::size_t before = OpenFiles();
  EXPECT_THROW(project->LoadFromFile(path), EReadError);
  EXPECT_EQ(before, OpenFiles());
  // Replaces the bad file with a good one, so the closing is checked after a successful load as
  // well.
  project->SaveToFile(path);
  project->LoadFromFile(path);
  EXPECT_EQ(before, OpenFiles());
}
#else
TEST_F(ProjectFiles, TheFileIsClosedAfterALoadAlsoWhenItFails) {
  GTEST_SKIP() << "the open files are counted in /proc/self/fd, which Linux alone has";
}
#endif

}  // namespace
