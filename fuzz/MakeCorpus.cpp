// Writes the seed corpora of the fuzz targets: small real project files into DIR/project
// (fuzz_project) and objects of the recorder tests' classes into DIR/objects (fuzz_objects,
// the first byte choosing the class):
//   fuzz_make_corpus DIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "StoreTestClasses.h"
#include "points/KV_Data.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// `choice` goes out as one raw byte, not as a digit, because the fuzz target takes data[0] modulo
// the length of its class table and loads the rest as the stream. The directory must exist
// already: ofstream creates the file but no directories.
void WriteObject(const std::string& path, char choice, TBObject& object) {
  std::ofstream(path, std::ios::binary) << choice << SaveBytes(object);
}

// The number passed with each object is its class's index in ClassFor of FuzzObjects.cpp, from 0
// for TStoreAllKinds to 4 for TStoreLightList. If that table is reordered, these numbers must
// follow, or a seed's body is loaded into another class.
void WriteObjects(const std::string& dir) {
  auto all = NewObject<TStoreAllKinds>();
  all->SetName("все виды");
  all->extendedValue = {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  all->stringValue = "строка";
  all->wideValue = "широкая строка";
  all->blob = {1, 2, 3};
  all->ints = {1, 2, 3};
  all->singles = {0.5f};
  all->doubles = {1.0, 2.0};
  all->booleanValue = true;
  WriteObject(dir + "/all-kinds.bin", 0, *all);

  auto sub = NewObject<TStoreWithSubLists>();
  sub->Plain()->AddNew()->SetName("p");
  sub->Mixed()->AddNewByCode(71011)->SetName("m");
  sub->Mixed()->AddNewByCode(71010);
  WriteObject(dir + "/sub-lists.bin", 1, *sub);

  auto holder = NewObject<TStoreHolder>();
  holder->part->value = 5;
  holder->extra = NewObject<TStoreItem>();
  WriteObject(dir + "/holder.bin", 2, *holder);

  auto mixed = NewObject<TStoreMixedList>();
  // The cast holds only while TStoreMixedList makes a TStoreList for code 71011; static_cast
  // checks nothing at run time.
  auto* nested = static_cast<TStoreList*>(mixed->AddNewByCode(71011));
  nested->AddNew();
  mixed->AddNewByCode(71010);
  WriteObject(dir + "/mixed.bin", 3, *mixed);

  auto light = NewObject<TStoreLightList>();
  light->AddNewByCode(71016);
  light->AddNewByCode(71016);
  WriteObject(dir + "/light.bin", 4, *light);
}

// The path is set first because the name is then taken from it. The file is not read here, so the
// path may name one that does not exist.
TKV_PointFile* AddFile(TKV_DxfLayer& layer, const std::string& path) {
  auto* file = static_cast<TKV_PointFile*>(layer.AddNew());
  file->SetFileName(path);
  file->SetNameFromFile();
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_make_corpus DIR\n";
    return 2;
  }
  WriteObjects(std::string(argv[1]) + "/objects");
  const std::string dir = std::string(argv[1]) + "/project";

  NewObject<TKV_Project>()->SaveToFile(dir + "/empty.krv");

  auto one = NewObject<TKV_Project>();
  // Points into `one`, which must stay alive until the end of main, where this layer is saved on
  // its own.
  auto* layer = static_cast<TKV_DxfLayer*>(one->AddNew());
  layer->SetName("Слой 001");
  AddFile(*layer, "/data/pts.txt");
  one->SaveToFile(dir + "/one-file.krv");

  auto survey = NewObject<TKV_Project>();
  survey->SetName("Съёмка участка");
  survey->SetComment("второй выезд");
  survey->SetSwapXY(false);
  survey->SetUse3D(true);
  survey->SetDxfFileName("C:\\Работа\\участок.dxf");
  for (int l = 0; l < 3; ++l) {
    auto* each = static_cast<TKV_DxfLayer*>(survey->AddNew());
    each->SetName("Слой 00" + std::to_string(l + 1));
    each->SetColor(l + 1);
    for (int f = 0; f < 2; ++f) {
      // l * 2 + f runs on across the layers (0 and 1, 2 and 3, 4 and 5), so all six paths differ.
      auto* file = AddFile(*each, "C:\\Съёмка\\станция " + std::to_string(l * 2 + f) + ".txt");
      file->SetSetting1(0.5 * f);
      file->SetSetting3(l);
    }
  }
  survey->Layer(2)->SetLocked(true);
  survey->SaveToFile(dir + "/survey.krv");

  // Another class than a project: refused at once, but its body is a good seed too.
  layer->SaveToFile(dir + "/layer.krv");
  return 0;
}
