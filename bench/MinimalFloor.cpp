// The floors of the disk benchmark (DiskBench.cpp): minimal programs written only for its
// jobs, sharing no code with Korvel (this file includes no header of the project and the
// program links nothing of it), so that what Korvel's own code costs shows against them.
//
//   bench_floor export OUT.dxf FILE...   the drawing korvel-cli export writes of W with the
//                                        default options and the layer "Пункты": each file
//                                        read with one read, every line parsed with
//                                        from_chars, every number formatted with to_chars
//                                        into one 1 MB buffer that goes out with write, each
//                                        run of fixed lines copied at once, fsync at the end
//   bench_floor check FILE               one read, every line parsed with from_chars; prints
//                                        the number of good lines
//
// The point files are W's: a first line with the number of points, then lines
// "name X Y height" with single spaces, ASCII names, LF line ends; file names without
// folder and ".txt" are the block names (ASCII). Nothing else is accepted: the benchmark
// checks that the drawing is byte-identical to Korvel's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
// The most one point adds to the buffer: its fixed lines, six coordinates, a height label and
// a name, with room to spare.
constexpr std::size_t kMostPerPoint = 4096;

// "Пункты" in code page 1251, the layer of the markers; the labels' layers add "_Name" and
// "_Height".
#define LAYER "\xCF\xF3\xED\xEA\xF2\xFB"
#define CRLF "\r\n"

// The file's whole content, read with one read (after fstat for its size); empty on failure.
std::string ReadAll(const char* path) {
  std::string text;
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    text.resize(static_cast<std::size_t>(info.st_size));
    const ssize_t n = ::read(fd, text.data(), text.size());
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  ::close(fd);
  return text;
}

// One line "name X Y height"; false for anything else.
struct TLine {
  std::string_view name;
  double v[3];
};

bool Parse(const char* p, const char* end, TLine& line) {
  const char* space =
      static_cast<const char*>(std::memchr(p, ' ', static_cast<std::size_t>(end - p)));
  if (!space) return false;
  line.name = std::string_view(p, static_cast<std::size_t>(space - p));
  p = space + 1;
  for (int i = 0; i < 3; ++i) {
    const auto r = std::from_chars(p, end, line.v[i]);
    if (r.ec != std::errc() || (r.ptr == end && i < 2)) return false;
    p = r.ptr + 1;  // past the space (or the line end after the last)
  }
  return true;
}

// Calls `visit(line)` for every data line of `text`, the count line skipped.
template <class Visit>
void ForEachPoint(const std::string& text, Visit&& visit) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* eol = static_cast<const char*>(std::memchr(p, '\n', text.size()));
  p = eol ? eol + 1 : end;
  TLine line;
  while (p < end) {
    eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* stop = eol ? eol : end;
    if (Parse(p, stop, line)) visit(line);
    p = stop + 1;
  }
}

class TOutput {
 public:
  explicit TOutput(int fd) : fd_(fd), buffer_(new char[kBufferBytes]) {}

  char* At() { return buffer_.get() + used_; }
  void Done(char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  // Writes the buffer out when less than `room` bytes are left in it.
  bool Room(std::size_t room) { return kBufferBytes - used_ >= room || Flush(); }
  bool Flush() {
    for (std::size_t done = 0; done < used_;) {
      const ssize_t n = ::write(fd_, buffer_.get() + done, used_ - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    used_ = 0;
    return true;
  }

 private:
  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

template <std::size_t N>
char* Put(char* p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}

char* Put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// A real as the drawing writes it: 15 significant digits, trailing zeros dropped (W's
// coordinates never need the exponent form).
char* Real(char* p, double value) {
  return std::to_chars(p, p + 32, value, std::chars_format::general, 15).ptr;
}

// The name of the block of `path`: the file name without folder and ".txt".
std::string BlockName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  if (path.size() > 4 && path.substr(path.size() - 4) == ".txt") path.remove_suffix(4);
  return std::string(path);
}

std::string Head(const std::vector<std::string>& blocks) {
  std::string head =
      "0" CRLF "SECTION" CRLF "2" CRLF "HEADER" CRLF "9" CRLF "$ACADVER" CRLF "1" CRLF "AC1009" CRLF
      "9" CRLF "$DWGCODEPAGE" CRLF "3" CRLF "ANSI_1251" CRLF "0" CRLF "ENDSEC" CRLF "0" CRLF
      "SECTION" CRLF "2" CRLF "TABLES" CRLF "  0" CRLF "TABLE" CRLF "  2" CRLF "VIEW" CRLF
      " 70" CRLF "0" CRLF "  0" CRLF "ENDTAB" CRLF "  0" CRLF "TABLE" CRLF "  2" CRLF "UCS" CRLF
      " 70" CRLF "0" CRLF "  0" CRLF "ENDTAB" CRLF "  0" CRLF "TABLE" CRLF "  2" CRLF "APPID" CRLF
      " 70" CRLF "11" CRLF;
  for (const char* app :
       {"ACAD", "ACAD_MLEADERVER", "ACAD_EXEMPT_FROM_CAD_STANDARDS", "ACAD_PSEXT",
        "AcAecLayerStandard", "ACAD_DSTYLE_DIMJOGGED_JOGA", "DCO15", "ACAUTHENVIRON",
        "AcDbDynamicBlockTrueName", "AcDbDynamicBlockGUID", "CONTENTBLOCKICON"})
    head += std::string("  0" CRLF "APPID" CRLF "  2" CRLF) + app + CRLF " 70" CRLF "0" CRLF;
  head +=
      "0" CRLF "ENDTAB" CRLF "0" CRLF "ENDSEC" CRLF "0" CRLF "SECTION" CRLF "2" CRLF "BLOCKS" CRLF;
  for (const std::string& block : blocks)
    head += "0" CRLF "BLOCK" CRLF "8" CRLF LAYER CRLF "2" CRLF + block +
            CRLF "70" CRLF "0" CRLF "10" CRLF "0" CRLF "20" CRLF "0" CRLF "30" CRLF "0.0" CRLF
                 "3" CRLF +
            block +
            CRLF "0" CRLF "CIRCLE" CRLF "8" CRLF LAYER CRLF "10" CRLF "0" CRLF "20" CRLF "0" CRLF
                 "30" CRLF "0.0" CRLF "40" CRLF "0.25" CRLF "0" CRLF "ENDBLK" CRLF;
  head += "0" CRLF "ENDSEC" CRLF "0" CRLF "SECTION" CRLF "2" CRLF "ENTITIES" CRLF;
  return head;
}

int Export(const char* output, int count, char** inputs) {
  std::vector<std::string> blocks;
  for (int i = 0; i < count; ++i)
    blocks.push_back(BlockName(inputs[i]));
  const int fd = ::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 3;
  TOutput out(fd);
  bool ok = true;
  const std::string head = Head(blocks);
  out.Room(head.size());
  out.Done(Put(out.At(), head));
  for (int f = 0; f < count && ok; ++f) {
    const std::string text = ReadAll(inputs[f]);
    // The fixed lines of an insert up to its X: the block name changes with the file.
    const std::string insert =
        "  0" CRLF "INSERT" CRLF "  8" CRLF LAYER CRLF "  2" CRLF + blocks[f] + CRLF " 10" CRLF;
    ForEachPoint(text, [&](const TLine& line) {
      if (!ok || !(ok = out.Room(kMostPerPoint + line.name.size()))) return;
      const double x = line.v[1];  // X and Y swapped
      const double y = line.v[0];
      char* p = Put(out.At(), insert);
      p = Real(p, x);
      p = Put(p, CRLF " 20" CRLF);
      p = Real(p, y);
      p = Put(p, CRLF "30" CRLF "0.0" CRLF " 50" CRLF "0" CRLF "0" CRLF "TEXT" CRLF "8" CRLF LAYER
                      "_Name" CRLF "10" CRLF);
      p = Real(p, x + 1);
      p = Put(p, CRLF "20" CRLF);
      p = Real(p, y + 0.5);
      p = Put(p, CRLF "30" CRLF "0.0" CRLF "40" CRLF "2" CRLF "50" CRLF "0" CRLF "1" CRLF);
      p = Put(p, line.name);
      p = Put(p, CRLF "0" CRLF "TEXT" CRLF "8" CRLF LAYER "_Height" CRLF "10" CRLF);
      p = Real(p, x + 1);
      p = Put(p, CRLF "20" CRLF);
      p = Real(p, y - 2.5);
      p = Put(p, CRLF "30" CRLF "0.0" CRLF "40" CRLF "2" CRLF "50" CRLF "0" CRLF "1" CRLF);
      p = std::to_chars(p, p + 64, line.v[2], std::chars_format::fixed, 2).ptr;
      out.Done(Put(p, CRLF));
    });
  }
  ok = ok && out.Room(64);
  out.Done(Put(out.At(), "0" CRLF "ENDSEC" CRLF "0" CRLF "EOF" CRLF));
  ok = ok && out.Flush();
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok && synced ? 0 : 4;
}

int Check(const char* input) {
  const std::string text = ReadAll(input);
  long long good = 0;
  ForEachPoint(text, [&good](const TLine&) { ++good; });
  std::printf("%lld\n", good);
  return good == 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "export") == 0) return Export(argv[2], argc - 3, argv + 3);
  if (argc == 3 && std::strcmp(argv[1], "check") == 0) return Check(argv[2]);
  std::fprintf(stderr, "usage: %s export OUT.dxf FILE... | check FILE\n", argv[0]);
  return 2;
}
