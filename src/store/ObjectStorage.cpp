// The persistence entry points of TBObject: each makes a parameter and a recorder, runs
// the recorder and releases both, recorder first, also when an error passes.
//
// Loading never damages the object it loads into: the record is first read into a fresh
// object of the same class, and only when that succeeded is it read again, from the same
// bytes, into the object itself. A damaged, truncated or foreign record therefore leaves
// the object exactly as it was (identity, children and all), and the error reaches the
// caller. The XML and registry layouts are read the same way, twice from the same
// document or key.
#include <istream>
#include <sstream>

#include "base/Errors.h"
#include "base/Resources.h"
#include "model/BObject.h"
#include "store/MReaders.h"

namespace korvel {
namespace {

// Runs the recorder's load on a fresh object of the object's class, then, from the same
// starting position, on the object itself. The trial object has no owner, so nothing it
// does while loading is reported to anyone.
void LoadTrialFirst(TBObject& object, TMStreamRecorder& recorder) {
  std::iostream* stream = recorder.Stream();
  if (!stream) return recorder.Load(&object);  // fails: no stream
  const std::istream::pos_type start = stream->tellg();
  {
    std::unique_ptr<TBObject> trial = object.ClassType()->Create(nullptr);
    recorder.Load(trial.get());
  }
  stream->clear();
  stream->seekg(start);
  recorder.Load(&object);
}

// The same for a storage that can be read twice as it is (an XML document, a registry key).
void LoadTrialFirst(TBObject& object, TMRecorder& recorder) {
  {
    std::unique_ptr<TBObject> trial = object.ClassType()->Create(nullptr);
    recorder.Load(trial.get());
  }
  recorder.Load(&object);
}

// A stream that cannot go back to where the trial load started is read into memory first.
std::unique_ptr<std::iostream> Rewindable(std::unique_ptr<std::iostream> stream) {
  if (!stream || stream->tellg() != std::istream::pos_type(-1)) return stream;
  auto copy = std::make_unique<std::stringstream>();
  stream->clear();
  *copy << stream->rdbuf();
  copy->clear();
  copy->seekg(0);
  return copy;
}

}  // namespace

void TBObject::LoadFromStream(std::unique_ptr<std::iostream> stream) {
  TRWStreamParam param(Rewindable(std::move(stream)));
  auto recorder = TMRecorder::Create<TMStreamRecorder>(&param);
  LoadTrialFirst(*this, *recorder);
}

void TBObject::SaveToStream(std::unique_ptr<std::iostream> stream) {
  TRWStreamParam param(std::move(stream));
  auto recorder = TMRecorder::Create<TMStreamRecorder>(&param);
  recorder->Save(this);
}

void TBObject::LoadFromFile(const std::string& fileName) {
  TRWFileParam param(fileName, fmLoadFile);
  auto recorder = TMRecorder::Create<TMFileRecorder>(&param);
  LoadTrialFirst(*this, *recorder);
}

void TBObject::SaveToFile(const std::string& fileName) {
  TRWFileParam param(fileName, TRWFileParam::SaveMode(fileName));
  auto recorder = TMRecorder::Create<TMFileRecorder>(&param);
  recorder->Save(this);
}

void TBObject::LoadFromRegistry(const std::string& keyPath, TRegistryRoot rootKey) {
  TRWRegParam param(keyPath, rootKey);
  auto recorder = TMRecorder::Create<TMRegRecorder>(&param);
  LoadTrialFirst(*this, *recorder);
}

void TBObject::SaveToRegistry(const std::string& keyPath, TRegistryRoot rootKey) {
  TRWRegParam param(keyPath, rootKey);
  auto recorder = TMRecorder::Create<TMRegRecorder>(&param);
  recorder->Save(this);
}

void TBObject::LoadFromXML(pugi::xml_document& document) {
  TRW_XMLParam param(&document);
  auto recorder = TMRecorder::Create<TMXMLRecorder>(&param);
  LoadTrialFirst(*this, *recorder);
}

void TBObject::SaveToXML(pugi::xml_document& document) {
  TRW_XMLParam param(&document);
  auto recorder = TMRecorder::Create<TMXMLRecorder>(&param);
  recorder->Save(this);
}

}  // namespace korvel
