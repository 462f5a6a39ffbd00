#include "store/Recorders.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/FileTime.h"
#include "model/LightObject.h"
#include "model/ObjectList.h"
#include "store/AtomicFileStream.h"

namespace korvel {

// ---------------------------------------------------------------- parameters
TRWStreamParam::TRWStreamParam(std::unique_ptr<std::iostream> stream) : Stream(std::move(stream)) {}

TRWStreamParam::~TRWStreamParam() = default;

std::unique_ptr<std::iostream> TRWStreamParam::GetStream() { return std::move(Stream); }

TRWFileParam::TRWFileParam(std::string fileName, std::uint16_t mode)
    : FileName(std::move(fileName)), Mode(mode) {}

std::uint16_t TRWFileParam::SaveMode(const std::string& fileName) {
  return FileExists(fileName) ? std::uint16_t(fmOpenWrite | fmShareDenyWrite) : fmCreate;
}

std::unique_ptr<std::iostream> TRWFileParam::GetStream() {
  const bool writes = Mode == fmCreate || (Mode & 0x0003) != fmOpenRead;
  if (writes) return std::make_unique<TAtomicFileStream>(FileName);

  const std::filesystem::path path = ToPath(FileName);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    throw EFileError(FileName, std::make_error_code(std::errc::is_a_directory).message());
  errno = 0;
  auto file = std::make_unique<std::fstream>(path, std::ios::in | std::ios::binary);
  if (!file->is_open()) {
    const int error = errno != 0 ? errno : ENOENT;
    throw EFileError(FileName, std::error_code(error, std::generic_category()).message());
  }
  return file;
}

// ---------------------------------------------------------------- TMRecorder
void TMRecorder::Load(TBObject* object) {
  if (auto* list = As<TMObjectList>(object))
    list->Clear();
  else if (auto* light = As<TAObjectList>(object))
    light->Clear();
  LoadObject(object);
  object->SetModified(false);
}

void TMRecorder::Save(TBObject* object) {
  SaveObject(object);
  Complete();
  object->SetModified(false);
}

}  // namespace korvel
