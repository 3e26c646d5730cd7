#include "os/env_changes.hpp"

#include <gtest/gtest.h>

namespace {

TEST(EnvChanges, ChangesReplaceAndRemoveInheritedNamesOfAnyCase) {
  os::EnvChanges changes;
  changes.set("DATA_DIR", "/data");
  changes.remove("PYTHONHOME");
  changes.remove("PYTHONPATH");
  changes.set("PORT", "4321");
  std::vector<std::string> inherited = {"HOME=/home/u", "PythonHome=/py", "pythonpath=/pp",
                                        "port=1",       "Data_Dir=/old",  "PATH=/bin"};
  EXPECT_EQ(changes.apply_to(inherited),
            (std::vector<std::string>{"HOME=/home/u", "PATH=/bin", "DATA_DIR=/data", "PORT=4321"}));
}

TEST(EnvChanges, LaterChangeOfSameNameWins) {
  os::EnvChanges changes;
  changes.set("port", "1");
  changes.set("PORT", "2");
  changes.remove("x");
  changes.set("X", "3");
  EXPECT_EQ(changes.apply_to({}), (std::vector<std::string>{"PORT=2", "X=3"}));
}

}  // namespace
