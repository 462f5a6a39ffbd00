/*
 * Writes a whole drawing as DXF text, from the header to the end mark. SaveToFile puts a file
 * behind a sink, and SaveTo runs the section writers inside WriteUsing, which opens output_ for
 * the length of one write. Sections and items are not handed a writer but fetch it through
 * Output(), so they can write only during that time.
 */
#include "dxf/DXFFile.h"

#include <array>
#include <stdexcept>
#include <tuple>

#include "base/AtomicFile.h"

namespace korvel {
namespace {

// The application names the APPID table registers.
constexpr std::array<std::string_view, 11> kAppIds = {
    "ACAD",
    "ACAD_MLEADERVER",
    "ACAD_EXEMPT_FROM_CAD_STANDARDS",
    "ACAD_PSEXT",
    "AcAecLayerStandard",
    "ACAD_DSTYLE_DIMJOGGED_JOGA",
    "DCO15",
    "ACAUTHENVIRON",
    "AcDbDynamicBlockTrueName",
    "AcDbDynamicBlockGUID",
    "CONTENTBLOCKICON",
};

// Passes bytes on to the file and reports the running total: writes of 100 and 50 bytes report
// 100, then 150. It holds references only, so the file and the function must outlive it.
class TFileSink : public TDXFSink {
 public:
  TFileSink(TAtomicFile& file, const std::function<void(std::uint64_t)>& written)
      : file_(file), written_(written) {}
  void Write(std::string_view bytes) override {
    file_.Write(bytes);
    total_ += bytes.size();
    // Calling an empty std::function throws, and the short SaveToFile passes an empty one.
    if (written_) written_(total_);
  }

 private:
  TAtomicFile& file_;
  const std::function<void(std::uint64_t)>& written_;
  std::uint64_t total_ = 0;
};

}  // namespace

TMDXFile::TMDXFile(const TDXFDrawInfo* info) : TMDXFile(nullptr, info) {}

// Without `info` the file is 3D, while a draw item without one is flat.
TMDXFile::TMDXFile(TDXFItem* owner, const TDXFDrawInfo* info)
    : TDXFItem(owner, info),
      entities_(std::make_unique<TDXFEntities>(this, info)),
      tables_(std::make_unique<TDXFTables>(this, info)),
      blocks_(std::make_unique<TDXFBlocksSection>(this, info)),
      layers_(std::make_unique<TDXFLayerTable>(this, info)),
      is3D_(info == nullptr || info->Is3D()) {}

TMDXFile::~TMDXFile() = default;

// Each character is replaced by one underscore, so "A-1/2.5" becomes "A_1_2_5". Different names
// can become equal: "A-1" and "A.1" both give "A_1".
std::string TMDXFile::CleanName(std::string_view text) {
  std::string name(text);
  // Only ASCII bytes are replaced, so UTF-8 sequences stay whole.
  for (char& c : name)
    if (std::string_view(",/\\.:-+").find(c) != std::string_view::npos) c = '_';
  return name;
}

void TMDXFile::SaveToFile(const std::string& fileName) { SaveToFile(fileName, {}); }

void TMDXFile::SaveToFile(const std::string& fileName,
                          const std::function<void(std::uint64_t bytes)>& written) {
  TAtomicFile file(fileName);
  TFileSink sink(file, written);
  SaveTo(sink);
  // Reached only when SaveTo has returned and the writer is flushed; an exception on the way skips
  // it.
  file.Commit();
}

void TMDXFile::SaveTo(TDXFSink& sink) {
  WriteUsing(sink, [this] {
    TDXFWriter& out = Output();
    WriteHeader();
    WriteTables();
    blocks_->WriteSection(*this);
    out.Group("0", "SECTION");
    out.Group("2", "ENTITIES");
    entities_->WriteTo(*this);
    out.Group("0", "ENDSEC");
    out.Group("0", "EOF");
  });
}

void TMDXFile::WriteHeader() {
  TDXFWriter& out = Output();
  out.Group("0", "SECTION");
  out.Group("2", "HEADER");
  out.Group("9", "$ACADVER");  // a header variable, then its value
  out.Group("1", "AC1009");    // R12
  out.Group("9", "$DWGCODEPAGE");
  out.Group("3", "ANSI_1251");  // the code page of every name and text
  // An empty box holds infinities, which are no usable coordinates, so both variables are then
  // left out.
  if (headerExtents_ && !headerExtents_->Empty()) {
    const TDXFExtents& box = *headerExtents_;
    for (const auto& [name, x, y, z] : {std::tuple{"$EXTMIN", box.MinX, box.MinY, box.MinZ},
                                        std::tuple{"$EXTMAX", box.MaxX, box.MaxY, box.MaxZ}}) {
      out.Group("9", name);
      out.GroupReal("10", x);
      out.GroupReal("20", y);
      out.GroupReal("30", z);
    }
  }
  out.Group("0", "ENDSEC");
}

void TMDXFile::WriteTables() {
  TDXFWriter& out = Output();
  out.Group("0", "SECTION");
  out.Group("2", "TABLES");
  if (!layers_->Entries().empty()) layers_->WriteTable(*this);
  for (const std::string_view table : {"VIEW", "UCS"}) {  // empty tables
    out.Group("  0", "TABLE");
    out.Group("  2", table);
    out.Group(" 70", "0");  // number of entries
    out.Group("  0", "ENDTAB");
  }
  out.Group("  0", "TABLE");
  out.Group("  2", "APPID");
  // Must equal the size of kAppIds, so adding a name means changing this number as well.
  out.Group(" 70", "11");
  for (const std::string_view appId : kAppIds) {
    out.Group("  0", "APPID");
    out.Group("  2", appId);
    out.Group(" 70", "0");  // flags
  }
  out.Group("0", "ENDTAB");
  out.Group("0", "ENDSEC");
}

void TMDXFile::WriteUsing(TDXFSink& sink, const std::function<void()>& write) {
  TDXFWriter writer(sink);
  // Resets output_ even when `write` throws. Being declared after the writer, it is destroyed
  // first, so output_ never points to a dead writer. Calls must not nest, because the inner one
  // would leave the outer without output.
  struct Close {
    TDXFWriter*& output;
    ~Close() { output = nullptr; }
  } close{output_};
  output_ = &writer;
  write();
  writer.Flush();
}

TDXFWriter& TMDXFile::NoOutput() { throw std::logic_error("TMDXFile: no output is open"); }

void TMDXFile::WriteZ(bool itemIs3D, double z) {
  TDXFWriter& out = Output();
  // Both flags must be set: an item at Z 12.5 in a flat file is written with 0.0.
  if (is3D_ && itemIs3D) {
    out.Lines("30\r\n");
    out.Real(z);
  } else {
    out.Lines("30\r\n0.0\r\n");
  }
}

}  // namespace korvel
