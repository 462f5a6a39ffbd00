// MReaders: the recorders in one include — their errors, the storage parameters, the
// recorder base, the binary stream and file recorders, the XML recorder with its files and
// the registry recorder.
#pragma once

#include "store/AtomicFileStream.h"
#include "store/RWError.h"
#include "store/Recorders.h"
#include "store/RegRecorder.h"
#include "store/StreamRecorder.h"
#include "store/XmlFile.h"
#include "store/XmlRecorder.h"
