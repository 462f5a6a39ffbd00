// MOptions: the options tree and its storage, the recent-files list, the language and user
// options, the XML settings files, the process-wide paths and the translation catalogues.
#pragma once

#include "settings/FileList.h"
#include "settings/LocaleOptions.h"
#include "settings/OptionItem.h"
#include "settings/Options.h"
#include "settings/ProcessPaths.h"
#include "settings/Translations.h"
#include "settings/UserOptions.h"
#include "settings/XMLSettingsFile.h"
