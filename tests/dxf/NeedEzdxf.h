// The independent DXF reader of the tests: ezdxf under /usr/bin/python3. A test that needs it
// starts with KORVEL_NEED_EZDXF(); without it the test is skipped, but under CI=true (where
// the install step must have brought it) it fails. On Windows it is skipped always: the
// Windows test program cannot start Linux's Python (tests/wine/cli_e2e.sh compares the
// drawings written on Windows with the Linux build's byte for byte instead).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace korvel::test {

// The interpreter that runs ezdxf, and tests/data/dxf/dump_dxf.py, which prints what it reads.
inline const std::string kEzdxfPython = "/usr/bin/python3";
inline const std::string kDumpDxfScript = KORVEL_TEST_DATA "/dxf/dump_dxf.py";

// True when /usr/bin/python3 can import ezdxf (asked once).
inline bool HaveEzdxf() {
  static const bool have = std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
  return have;
}

// True when the environment says this is a CI run (CI=true).
inline bool InCI() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

// A point as tests/data/dxf/dump_dxf.py prints it: each real with six decimals, or with
// `exact` (its --exact) as "%.17g".
inline std::string DumpPoint(double x, double y, double z, bool exact = false) {
  std::string text;
  for (const double value : {x, y, z}) {
    char real[400];
    std::snprintf(real, sizeof real, exact ? "%.17g" : "%.6f", value);
    text += (text.empty() ? "" : ",") + std::string(real);
  }
  return text;
}

}  // namespace korvel::test

#ifdef _WIN32
#define KORVEL_NEED_EZDXF() \
  GTEST_SKIP() << "ezdxf runs under Linux's Python, which a Windows program cannot start"
#else
#define KORVEL_NEED_EZDXF()                                                      \
  do {                                                                           \
    if (!::korvel::test::HaveEzdxf()) {                                          \
      if (::korvel::test::InCI())                                                \
        FAIL() << "/usr/bin/python3 cannot import ezdxf, which CI must install"; \
      GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf";                    \
    }                                                                            \
  } while (false)
#endif
