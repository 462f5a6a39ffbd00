#include "settings/MoCatalogue.h"

#include <cstdint>

#include "base/Errors.h"
#include "base/FileRead.h"
#include "base/Resources.h"
#include "platform/CaseFold.h"

namespace korvel {

namespace {

// The magic number of an MO file, as written by a machine of the file's byte order.
constexpr std::uint32_t kMoMagic = 0x950412de;
constexpr std::uint32_t kMoMagicSwapped = 0xde120495;
constexpr std::size_t kHeaderSize = 28;  // magic, revision, count, two tables, hash table
constexpr char kContextEnd = '\x04';     // between the context and the source text

// Reads the 32-bit words of one MO file in its byte order; every read is bounds-checked.
class TMoBytes {
 public:
  TMoBytes(std::string_view bytes, const std::string& path) : Bytes(bytes), Path(path) {
    if (Bytes.size() < kHeaderSize) Fail(Bytes.size());
    const std::uint32_t magic = Word(0);
    if (magic == kMoMagicSwapped) {
      Swapped = true;
    } else if (magic != kMoMagic) {
      Fail(0);
    }
    if ((Word(4) >> 16) > 1) Fail(4);  // a major revision we do not know
  }

  std::uint32_t Word(std::size_t offset) const {
    if (offset > Bytes.size() || Bytes.size() - offset < 4) Fail(offset);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto byte = static_cast<std::uint8_t>(Bytes[offset + (Swapped ? i : 3 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  }

  // String `index` of the table at `table`: its bytes (embedded NULs kept), which the file
  // must end by a NUL.
  std::string_view String(std::size_t table, std::size_t index) const {
    const std::size_t at = table + index * 8;
    const std::size_t length = Word(at);
    const std::size_t offset = Word(at + 4);
    if (offset > Bytes.size() || Bytes.size() - offset <= length || Bytes[offset + length] != '\0')
      Fail(at);
    return Bytes.substr(offset, length);
  }

  [[noreturn]] void Fail(std::size_t offset) const {
    throw EFileError(Path, FormatRes(RS::rscataloguemo, offset));
  }

 private:
  std::string_view Bytes;
  const std::string& Path;
  bool Swapped = false;
};

// The parts of a string separated by NULs ("one\0many" -> {"one", "many"}).
std::vector<std::string> SplitAtNul(std::string_view text) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t nul = text.find('\0');
    parts.emplace_back(text.substr(0, nul));
    if (nul == std::string_view::npos) return parts;
    text.remove_prefix(nul + 1);
  }
}

// Visits every message of the file: (original, translation) as stored.
template <typename Visit>
void ForEachMessage(std::string_view bytes, const std::string& path, Visit visit) {
  const TMoBytes mo(bytes, path);
  const std::size_t count = mo.Word(8);
  const std::size_t originals = mo.Word(12);
  const std::size_t translations = mo.Word(16);
  if (count > bytes.size() / 16) mo.Fail(8);  // two 8-byte table rows per message at least
  for (std::size_t i = 0; i < count; ++i)
    visit(mo.String(originals, i), mo.String(translations, i));
}

bool IsUtf8Charset(const std::string& charset) {
  const std::string folded = FoldCase(charset);
  return folded.empty() || folded == "utf-8" || folded == "utf8" || folded == "charset" ||
         folded == "ascii" || folded == "us-ascii";
}

std::string ReadCheckedMo(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  const std::string type = CatalogueHeaderField(ParseMoHeader(bytes, path), "Content-Type");
  const std::size_t at = type.find("charset=");
  if (at != std::string::npos) {
    std::string charset = type.substr(at + 8);
    charset = charset.substr(0, charset.find_first_of("; \t"));
    if (!IsUtf8Charset(charset)) throw EFileError(path, FormatRes(RS::rscataloguecharset, charset));
  }
  return bytes;
}

}  // namespace

std::vector<TCatalogueEntry> ParseMoCatalogue(std::string_view bytes, const std::string& path) {
  std::vector<TCatalogueEntry> entries;
  ForEachMessage(bytes, path, [&](std::string_view original, std::string_view translation) {
    TCatalogueEntry entry;
    const std::size_t contextEnd = original.find(kContextEnd);
    if (contextEnd != std::string_view::npos) {
      entry.Context = std::string(original.substr(0, contextEnd));
      original.remove_prefix(contextEnd + 1);
    }
    if (original.empty() && entry.Context.empty()) return;  // the header
    const std::size_t pluralAt = original.find('\0');
    entry.MsgId = std::string(original.substr(0, pluralAt));
    if (pluralAt != std::string_view::npos) {
      entry.PluralStrs = SplitAtNul(translation);
      entry.MsgStr = entry.PluralStrs.back();
    } else {
      entry.MsgStr = std::string(translation);
    }
    entries.push_back(std::move(entry));
  });
  return entries;
}

std::string ParseMoHeader(std::string_view bytes, const std::string& path) {
  std::string header;
  ForEachMessage(bytes, path, [&](std::string_view original, std::string_view translation) {
    if (original.empty()) header = std::string(translation);
  });
  return header;
}

std::string CatalogueHeaderField(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const std::size_t end = header.find('\n');
    std::string_view line = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':') {
      line.remove_prefix(name.size() + 1);
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.remove_suffix(1);
      return std::string(line);
    }
  }
  return {};
}

std::vector<TCatalogueEntry> ReadMoCatalogueEntries(const std::string& path) {
  return ParseMoCatalogue(ReadCheckedMo(path), path);
}

std::string ReadMoPluralFormsField(const std::string& path) {
  const std::string bytes = ReadCheckedMo(path);
  return CatalogueHeaderField(ParseMoHeader(bytes, path), "Plural-Forms");
}

}  // namespace korvel
