/*
 * Tests drive RegCtrl against the real HKEY_LOCAL_MACHINE under one scratch key, which the fixture
 * deletes before each test and must find again to delete after it. The raw Reg* helpers set up
 * values and inspect what RegCtrl stored, working behind the object's back. The tests show that
 * open reads the key's REG_SZ and REG_BINARY values into memory and that get answers from that
 * copy, even after close. They also show that close(true) writes the held values back only in
 * update mode. Further cases cover the 32/64-bit registry views, access rights, cp932 names and
 * saves the key refuses.
 */
#include <windows.h>
#include <shlwapi.h>

#include <string>

#include "config/reg_ctrl.h"
#include "gtest/gtest.h"
#include "tests/support/key_rights.h"
#include "tests/support/wow64.h"

namespace {

// kTestKey is the root every test removes. kProductKey sits two levels below it, so one
// SHDeleteKeyA on kTestKey removes the product key and all its values.
const char kTestKey[] = "SOFTWARE\\InstConfigTest";
const char kProductKey[] = "SOFTWARE\\InstConfigTest\\Vender\\Product";

// Raw access to the real registry, to set up and look at keys behind RegCtrl's back.
struct RawValue {
  bool found = false;
  DWORD type = 0;
  // Holds exactly the bytes the registry reported, terminator included, so tests compare against
  // strings that carry an explicit '\0'.
  std::string data;
};

// Returns found=false when the key or the value is missing; otherwise it returns the stored type
// and bytes. A value larger than the 4096-byte buffer makes the query fail, so it also reads as
// not found.
RawValue readRaw(const char *subkey, const char *name) {
  RawValue result;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return result;
  char buffer[4096];
  DWORD size = sizeof buffer;
  if (RegQueryValueExA(key, name, nullptr, &result.type, reinterpret_cast<BYTE *>(buffer), &size) == ERROR_SUCCESS) {
    result.found = true;
    result.data.assign(buffer, size);
  }
  RegCloseKey(key);
  return result;
}

// Creates the key and any missing parents, then stores data's bytes exactly as given, adding no
// terminator. An ASSERT failing here returns only from this helper, not from the calling test.
void writeRaw(const char *subkey, const char *name, DWORD type, const std::string &data) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE *>(data.data()),
                           static_cast<DWORD>(data.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// Opens with KEY_READ, so a key that exists but denies reading also counts as absent.
bool keyExists(const char *subkey) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

class RegCtrlTest : public testing::Test {
 protected:
  // Removes leftovers of an earlier run; its result is ignored because the key is normally absent
  // here.
  void SetUp() override { SHDeleteKeyA(HKEY_LOCAL_MACHINE, kTestKey); }
  void TearDown() override {
    // Demands that the key still exists, so a test that leaves nothing behind writes a marker
    // first (see OverlongSubkeyIsRefused).
    EXPECT_EQ(SHDeleteKeyA(HKEY_LOCAL_MACHINE, kTestKey), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(keyExists(kTestKey));
  }
};

}  // namespace

TEST_F(RegCtrlTest, MissingKeyInReadAndWriteModes) {
  writeRaw(kTestKey, "marker", REG_SZ, "x");  // the test key exists, the product key does not
  // A failed open leaves the object closed in both modes. Afterwards get, set and close all fail,
  // and nothing is created.
  for (int mode : {MODE_READ, MODE_WRITE}) {
    RegCtrl reg;
    EXPECT_FALSE(reg.open(kProductKey, mode, HKEY_LOCAL_MACHINE)) << mode;
    std::string out = "stale";
    EXPECT_FALSE(reg.get("setup_data", out));
    // get clears the output even when it fails, so a caller never sees the stale text.
    EXPECT_EQ(out, "");
    EXPECT_FALSE(reg.set("setup_data", "C:\\Game\\"));
    EXPECT_FALSE(reg.close(true));
    EXPECT_FALSE(keyExists(kProductKey)) << mode;
  }
}

// Whether the machine's key exists in one view of the registry (KEY_WOW64_32KEY or KEY_WOW64_64KEY).
bool keyExistsInView(const char *subkey, REGSAM view) {
  HKEY key;
  // KEY_WOW64_32KEY or KEY_WOW64_64KEY picks the view explicitly, whatever the bitness of this
  // test process.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The shipped 32-bit image on 64-bit Windows keeps its keys in the 32-bit view (WOW6432Node), where its
// uninstaller, also 32-bit, finds them; the 64-bit build in the 64-bit view.
TEST_F(RegCtrlTest, KeysLandInTheViewOfThePrograms) {
  RegCtrl reg;
  ASSERT_TRUE(reg.open(kProductKey, MODE_UPDATE, HKEY_LOCAL_MACHINE));
  ASSERT_TRUE(reg.set("setup_data", "C:\\Game\\"));
  ASSERT_TRUE(reg.close(true));
  // Under WOW64 this is a 32-bit process on 64-bit Windows, and the key must show up in exactly
  // one of the two views.
  const bool wow64 = RunsUnderWow64();
  EXPECT_EQ(keyExistsInView(kProductKey, KEY_WOW64_32KEY), wow64);
  EXPECT_EQ(keyExistsInView(kProductKey, KEY_WOW64_64KEY), !wow64);
  if (wow64) {
    // sizeof("SOFTWARE") is 9 because it counts the terminator, so kProductKey + 9 skips
    // "SOFTWARE\\" and leaves "InstConfigTest\\Vender\\Product". That remainder is prefixed with
    // the WOW6432Node path and looked up in the 64-bit view.
    const std::string redirected = std::string("SOFTWARE\\WOW6432Node\\") + (kProductKey + sizeof("SOFTWARE"));
    EXPECT_TRUE(keyExistsInView(redirected.c_str(), KEY_WOW64_64KEY)) << redirected;
  }
}

TEST_F(RegCtrlTest, MissingKeyInUpdateModeIsCreatedAndFilled) {
  RegCtrl reg;
  // Update mode creates the missing key at open already, as the next check shows, not only at
  // close.
  ASSERT_TRUE(reg.open(kProductKey, MODE_UPDATE, HKEY_LOCAL_MACHINE));
  EXPECT_TRUE(keyExists(kProductKey));
  std::string out;
  EXPECT_FALSE(reg.get("setup_data", out));
  ASSERT_TRUE(reg.set("setup_data", "C:\\Program Files\\ベンダー\\ゲーム\\"));
  // An empty text is a value of its own, and a later get finds it and returns "".
  ASSERT_TRUE(reg.set("empty", ""));
  ASSERT_TRUE(reg.close(true));
  EXPECT_TRUE(reg.get("setup_data", out));  // values stay readable after close
  EXPECT_EQ(out, "C:\\Program Files\\ベンダー\\ゲーム\\");

  const RawValue raw = readRaw(kProductKey, "setup_data");
  ASSERT_TRUE(raw.found);
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
  // A text is stored as REG_SZ with exactly one terminating zero byte appended.
  EXPECT_EQ(raw.data, std::string("C:\\Program Files\\ベンダー\\ゲーム\\") + '\0');

  RegCtrl second;
  ASSERT_TRUE(second.open(kProductKey, MODE_READ, HKEY_LOCAL_MACHINE));
  EXPECT_TRUE(second.get("setup_data", out));
  EXPECT_EQ(out, "C:\\Program Files\\ベンダー\\ゲーム\\");
  EXPECT_TRUE(second.get("empty", out));
  EXPECT_EQ(out, "");
}

TEST_F(RegCtrlTest, OtherTypesAreNeitherHeldNorTouched) {
  // The four bytes of a REG_DWORD value, compared byte for byte after the save to show they were
  // left untouched.
  const std::string number("\x78\x56\x34\x12", 4);
  writeRaw(kProductKey, "count", REG_DWORD, number);
  writeRaw(kProductKey, "path", REG_EXPAND_SZ, std::string("%windir%\0", 9));
  writeRaw(kProductKey, "list", REG_MULTI_SZ, std::string("a\0b\0\0", 5));
  writeRaw(kProductKey, "setup_data", REG_SZ, std::string("old\0", 4));
  RegCtrl reg;
  ASSERT_TRUE(reg.open(kProductKey, MODE_UPDATE, HKEY_LOCAL_MACHINE));
  std::string out;
  // get fails for REG_DWORD, REG_EXPAND_SZ and REG_MULTI_SZ values because the object does not
  // hold those types.
  for (const char *ignored : {"count", "path", "list"}) EXPECT_FALSE(reg.get(ignored, out)) << ignored;
  EXPECT_TRUE(reg.get("setup_data", out));
  EXPECT_EQ(out, "old");
  ASSERT_TRUE(reg.set("setup_data", "new"));
  ASSERT_TRUE(reg.close(true));

  // After close(true) these values keep their types and bytes: a save writes only held values and
  // deletes nothing else.
  const RawValue dword = readRaw(kProductKey, "count");
  ASSERT_TRUE(dword.found);
  EXPECT_EQ(dword.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(dword.data, number);
  EXPECT_EQ(readRaw(kProductKey, "path").type, static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(readRaw(kProductKey, "list").type, static_cast<DWORD>(REG_MULTI_SZ));
  EXPECT_EQ(readRaw(kProductKey, "setup_data").data, std::string("new\0", 4));
}

TEST_F(RegCtrlTest, TextEndsAtItsFirstZeroByte) {
  // Eight bytes holding two zero-terminated strings; get returns only the part before the first
  // zero.
  writeRaw(kProductKey, "two", REG_SZ, std::string("abc\0def\0", 8));
  writeRaw(kProductKey, "bare", REG_SZ, "xyz");  // stored without terminator
  RegCtrl reg;
  ASSERT_TRUE(reg.open(kProductKey, MODE_READ, HKEY_LOCAL_MACHINE));
  std::string out;
  EXPECT_TRUE(reg.get("two", out));
  EXPECT_EQ(out, "abc");
  EXPECT_TRUE(reg.get("bare", out));
  // A REG_SZ stored without a terminator is still read whole.
  EXPECT_EQ(out, "xyz");
}

TEST_F(RegCtrlTest, BinaryValuesWithAndWithoutZeroByte) {
  // A REG_BINARY value with a zero byte inside is held as binary and returned with all four bytes.
  const std::string withZero("a\0\xff\x83", 4);
  writeRaw(kProductKey, "zero", REG_BINARY, withZero);
  writeRaw(kProductKey, "plain", REG_BINARY, "abc");
  writeRaw(kProductKey, "trailing", REG_BINARY, std::string("ab\0", 3));
  RegCtrl reg;
  ASSERT_TRUE(reg.open(kProductKey, MODE_UPDATE, HKEY_LOCAL_MACHINE));
  std::string out;
  EXPECT_TRUE(reg.get("zero", out));
  EXPECT_EQ(out, withZero);
  EXPECT_TRUE(reg.get("plain", out));
  EXPECT_EQ(out, "abc");
  // A set with a zero byte inside creates a binary value.
  ASSERT_TRUE(reg.set("added", std::string("\0\1", 2)));
  ASSERT_TRUE(reg.close(true));

  // After the save, the stored type follows the held bytes, not the type that was read. "plain"
  // has no zero byte, so it returns as REG_SZ "abc" with a terminator. "trailing" and "added"
  // contain a zero byte, so they stay REG_BINARY with their exact bytes.
  const struct {
    const char *name;
    DWORD type;
    std::string data;
  } expected[] = {
      {"zero", REG_BINARY, withZero},
      {"plain", REG_SZ, std::string("abc\0", 4)},
      {"trailing", REG_BINARY, std::string("ab\0", 3)},
      {"added", REG_BINARY, std::string("\0\1", 2)},
  };
  RegCtrl second;
  // A second object reads the saved key, so every value must still be readable through get.
  ASSERT_TRUE(second.open(kProductKey, MODE_READ, HKEY_LOCAL_MACHINE));
  for (const auto &e : expected) {
    const RawValue raw = readRaw(kProductKey, e.name);
    ASSERT_TRUE(raw.found) << e.name;
    EXPECT_EQ(raw.type, e.type) << e.name;
    EXPECT_EQ(raw.data, e.data) << e.name;
    EXPECT_TRUE(second.get(e.name, out)) << e.name;
  }
  EXPECT_TRUE(second.get("plain", out));
  EXPECT_EQ(out, "abc");
  EXPECT_TRUE(second.get("zero", out));
  EXPECT_EQ(out, withZero);
}

TEST_F(RegCtrlTest, ReadModeRefusesChangesAndWritesNothing) {
  // Nine bytes: the eight characters of the path and its terminator.
  writeRaw(kProductKey, "setup_data", REG_SZ, std::string("C:\\Game\\\0", 9));
  RegCtrl reg;
  ASSERT_TRUE(reg.open(kProductKey, MODE_READ, HKEY_LOCAL_MACHINE));
  // In read mode set fails, both for a held name and for a new one.
  EXPECT_FALSE(reg.set("setup_data", "D:\\"));
  EXPECT_FALSE(reg.set("other", "x"));
  writeRaw(kProductKey, "setup_data", REG_SZ, std::string("E:\\\0", 4));  // changed by someone else
  // Closing a read-mode object succeeds but writes nothing, so the outside change made just before
  // survives.
  EXPECT_TRUE(reg.close(true));
  EXPECT_FALSE(reg.close(true));  // closed now
  std::string out;
  EXPECT_TRUE(reg.get("setup_data", out));
  EXPECT_EQ(out, "C:\\Game\\");  // the object sees the key as it was at open
  EXPECT_EQ(readRaw(kProductKey, "setup_data").data, std::string("E:\\\0", 4));
  EXPECT_FALSE(readRaw(kProductKey, "other").found);
}

TEST_F(RegCtrlTest, UpdateStoresHeldValuesAndLeavesOthers) {
  writeRaw(kProductKey, "a", REG_SZ, std::string("1\0", 2));
  RegCtrl reg;
  ASSERT_TRUE(reg.open(kProductKey, MODE_UPDATE, HKEY_LOCAL_MACHINE));
  // These changes come after open, so the object does not see them.
  writeRaw(kProductKey, "a", REG_SZ, std::string("changed\0", 8));
  writeRaw(kProductKey, "late", REG_SZ, std::string("other\0", 6));
  EXPECT_TRUE(reg.close(false));  // no saving: nothing stored
  EXPECT_EQ(readRaw(kProductKey, "a").data, std::string("changed\0", 8));

  // The same object opens again after its close and keeps the values it already holds.
  ASSERT_TRUE(reg.open(kProductKey, MODE_UPDATE, HKEY_LOCAL_MACHINE));
  ASSERT_TRUE(SHDeleteKeyA(HKEY_LOCAL_MACHINE, kProductKey) == ERROR_SUCCESS);
  EXPECT_TRUE(reg.close(true));  // recreates the deleted key with the held values
  EXPECT_EQ(readRaw(kProductKey, "a").data, std::string("1\0", 2));  // the first read wins over the second
  // "late" was unknown at the first open and was picked up by the second one, so it is stored too.
  EXPECT_EQ(readRaw(kProductKey, "late").data, std::string("other\0", 6));
}

TEST_F(RegCtrlTest, GetIsCaseSensitive) {
  writeRaw(kProductKey, "setup_data", REG_SZ, std::string("C:\\Game\\\0", 9));
  RegCtrl reg;
  ASSERT_TRUE(reg.open(kProductKey, MODE_READ, HKEY_LOCAL_MACHINE));
  std::string out;
  EXPECT_TRUE(readRaw(kProductKey, "SETUP_DATA").found);  // the registry itself ignores case
  // Names are compared byte for byte: a different letter case, a missing character or an extra one
  // all fail and clear out.
  for (const char *other : {"SETUP_DATA", "Setup_Data", "setup_dat", "setup_data "}) {
    out = "stale";
    EXPECT_FALSE(reg.get(other, out)) << other;
    EXPECT_EQ(out, "") << other;
  }
  EXPECT_TRUE(reg.get("setup_data", out));
  EXPECT_EQ(out, "C:\\Game\\");
}

TEST_F(RegCtrlTest, Cp932ValueNamesAndTexts) {
  // Thirteen bytes: six double-byte cp932 characters and a terminator.
  writeRaw(kProductKey, "インストール先", REG_SZ, std::string("Ｃ：￥ゲーム\0", 13));
  RegCtrl reg;
  ASSERT_TRUE(reg.open(kProductKey, MODE_READ, HKEY_LOCAL_MACHINE));
  std::string out;
  EXPECT_TRUE(reg.get("インストール先", out));
  EXPECT_EQ(out, "Ｃ：￥ゲーム");
}

TEST_F(RegCtrlTest, OverlongSubkeyIsRefused) {
  // The subkey gets a 300-character last component, and open refuses it. The object stays closed,
  // so close(true) fails as well.
  const std::string tooLong = std::string(kTestKey) + "\\" + std::string(300, 'k');
  RegCtrl reg;
  EXPECT_FALSE(reg.open(tooLong.c_str(), MODE_UPDATE, HKEY_LOCAL_MACHINE));
  EXPECT_FALSE(reg.close(true));
  writeRaw(kTestKey, "marker", REG_SZ, "x");  // so that TearDown finds the key to remove
}

// Reading needs no more than read access: the start-up finds an installation under a key it may not change.
TEST_F(RegCtrlTest, ReadModeOpensAKeyThatOnlyAllowsReading) {
  writeRaw(kProductKey, "setup_data", REG_SZ, std::string("C:\\Game\\\0", 9));
  KeyRights rights(kProductKey);
  // Leaves the key readable only, which the probe below confirms by failing to get full access.
  ASSERT_TRUE(rights.apply(KEY_READ, 0));
  HKEY probe = nullptr;
  ASSERT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_ALL_ACCESS, &probe), ERROR_SUCCESS)
      << "the registry enforces the key's DACL";

  RegCtrl reader;
  // Read mode asks for no more than read access, so it opens the key despite the restricted
  // rights.
  ASSERT_TRUE(reader.open(kProductKey, MODE_READ, HKEY_LOCAL_MACHINE));
  std::string out;
  EXPECT_TRUE(reader.get("setup_data", out));
  EXPECT_EQ(out, "C:\\Game\\");
  EXPECT_TRUE(reader.close(false));

  RegCtrl updater;
  // Update mode needs write access, so it fails on the same key.
  EXPECT_FALSE(updater.open(kProductKey, MODE_UPDATE, HKEY_LOCAL_MACHINE));
}

// A save reports false when any value did not reach the key; the values the key took are stored all
// the same, and the object stays open.
TEST_F(RegCtrlTest, SaveThatTheKeyRefusesReportsFalse) {
  struct Case {
    const char *what;
    bool withdrawRights;  // setting values is denied between open and close
    std::string extraName;
  };
  // Two ways a save can fail, one caused by the key's rights and one by a value name.
  const Case cases[] = {
      {"setting values denied after open", true, ""},
      {"a value name longer than the registry takes", false, std::string(16384, 'E')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no key, because the fixture cleans up only once per test.
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kTestKey);
    RegCtrl reg;
    ASSERT_TRUE(reg.open(kProductKey, MODE_UPDATE, HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(reg.set("DisplayName", "ゲーム"));
    if (!c.extraName.empty()) {
      ASSERT_TRUE(reg.set(c.extraName.c_str(), "x"));
    }
    ASSERT_TRUE(reg.set("UninstallString", "C:\\Game\\uninst.exe"));
    {
      // The rights are changed only inside this block and are back once it ends, before the checks
      // below.
      KeyRights rights(kProductKey);
      if (c.withdrawRights) {
        // Withdraws KEY_SET_VALUE after open, so every value write at close is denied.
        ASSERT_TRUE(rights.apply(KEY_ALL_ACCESS, KEY_SET_VALUE));
      }
      // close fails, yet the object stays open with its values still held.
      EXPECT_FALSE(reg.close(true));
    }
    std::string out;
    EXPECT_TRUE(reg.get("DisplayName", out));
    EXPECT_EQ(out, "ゲーム");
    if (c.withdrawRights) {
      // With setting denied, nothing at all reached the key.
      EXPECT_FALSE(readRaw(kProductKey, "DisplayName").found);
      // Once the rights are back, the same object saves.
      EXPECT_TRUE(reg.close(true));
      EXPECT_FALSE(reg.close(true));  // closed now
    } else {
      // Names sort the refused value between the two others: both were still stored.
      EXPECT_EQ(readRaw(kProductKey, "DisplayName").data, std::string("ゲーム") + '\0');
      EXPECT_EQ(readRaw(kProductKey, "UninstallString").data, std::string("C:\\Game\\uninst.exe") + '\0');
    }
  }
}
