#include "platform/net/GnomeProxySetting.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/net/DesktopProxy.h"
#include "testing/TestFiles.h"

namespace zu {

inline void PrintTo(const ProxySettings& settings, std::ostream* out) { *out << settings.description(); }

namespace {

namespace fs = std::filesystem;

// A desktop user's folders in a scratch folder: the configuration folder that holds the dconf
// databases, a runtime folder, the data folders; and real databases in dconf's own format, made
// by dconf's tool from key files.
class GnomeProxySettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zu_gnome_XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    root_ = pattern;
    fs::create_directories(root_ / "home" / ".config" / "dconf");
    fs::create_directories(root_ / "runtime");
    fs::create_directories(root_ / "data");
  }
  void TearDown() override { fs::remove_all(root_); }

  // The desktop's environment: its home, runtime and data folders, and `more`.
  ProxySettings::Environment desktop(const ProxySettings::Environment& more = {}) const {
    ProxySettings::Environment environment = {{"XDG_CURRENT_DESKTOP", "GNOME"},
                                              {"HOME", (root_ / "home").string()},
                                              {"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
                                              {"XDG_DATA_DIRS", (root_ / "data").string()}};
    for (const auto& [name, value] : more) environment[name] = value;
    return environment;
  }
  // Writes the database `name` of the desktop user from `keyfile` (dconf's key-file words).
  void database(const std::string& name, const std::string& keyfile) {
    const fs::path keys = root_ / ("keys-" + name);
    fs::remove_all(keys);
    TestFiles::write(keys / "proxy", keyfile);
    const fs::path out = root_ / "home" / ".config" / "dconf" / name;
    const std::string command = "dconf compile '" + out.string() + "' '" + keys.string() + "'";
    ASSERT_EQ(0, std::system(command.c_str())) << command << " (dconf-cli installed?)";
  }
  fs::path root_;
};

constexpr const char* kManual = R"([system/proxy]
mode='manual'
ignore-hosts=['localhost', '*.corp.example', '10.0.0.0/8', 'printer:631']
use-same-proxy=false

[system/proxy/http]
host='proxy.corp.example'
port=3128
use-authentication=true
authentication-user='ann'
authentication-password='p@ss word'

[system/proxy/https]
host='::1'
port=3129

[system/proxy/socks]
host='socks.corp.example'
port=1080
)";

TEST_F(GnomeProxySettingTest, TheDesktopsManualSettingNamesItsProxiesAndItsDirectHosts) {
  database("user", kManual);
  const auto settings = GnomeProxySetting::read(desktop());
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->schemeProxies,
            (std::map<std::string, std::string>{{"http", "http://ann:p%40ss%20word@proxy.corp.example:3128/"},
                                                {"https", "http://[::1]:3129/"}}));
  EXPECT_EQ(settings->defaultProxy, "socks://socks.corp.example:1080/");
  EXPECT_EQ(settings->directHosts, (std::vector<std::string>{"localhost", "corp.example", "10.0.0.0/8"}));

  // The same setting with the schema's defaults: http's port 8080, use-same-proxy (https and
  // the rest through the http proxy), the loopback hosts direct.
  database("user", "[system/proxy]\nmode='manual'\n[system/proxy/http]\nhost='proxy.lan'\n");
  const ProxySettings expected{.schemeProxies = {{"http", "http://proxy.lan:8080/"}, {"https", "http://proxy.lan:8080/"}},
                               .defaultProxy = "http://proxy.lan:8080/",
                               .directHosts = {"localhost", "127.0.0.0/8", "::1"}};
  EXPECT_EQ(GnomeProxySetting::read(desktop()), expected);

  // Without use-same-proxy, https still goes through the http proxy when it has none of its
  // own (as GNOME's resolver reads it); only the other schemes go directly.
  GnomeProxySetting::Values httpOnly;
  httpOnly.mode = "manual";
  httpOnly.useSameProxy = false;
  httpOnly.http.host = "proxy.lan";
  const auto separate = GnomeProxySetting::settings(httpOnly);
  ASSERT_TRUE(separate);
  EXPECT_EQ(separate->schemeProxies, (std::map<std::string, std::string>{{"http", "http://proxy.lan:8080/"},
                                                                         {"https", "http://proxy.lan:8080/"}}));
  EXPECT_EQ(separate->defaultProxy, std::nullopt);
}

TEST_F(GnomeProxySettingTest, ASettingThatNamesNoProxyLeavesTheAnswerToTheVariables) {
  const ProxySettings::Environment variables = {{"http_proxy", "http://from-variables:3128"}};
  const ProxySettings fromVariables = ProxySettings::fromVariables(variables);
  auto resolved = [&](const ProxySettings::Environment& environment) {
    std::vector<std::string> lines;
    for (const auto& [name, value] : environment) lines.push_back(name + "=" + value);
    std::vector<char*> pointers;
    for (auto& line : lines) pointers.push_back(line.data());
    pointers.push_back(nullptr);
    return DesktopProxy::resolved(pointers.data());
  };

  // No database at all.
  EXPECT_EQ(GnomeProxySetting::read(desktop()), std::nullopt);
  EXPECT_EQ(resolved(desktop(variables)), fromVariables);
  EXPECT_EQ(resolved(desktop()), ProxySettings{}) << "no setting, no variable: direct";

  for (const char* keyfile : {
           "[system/proxy]\nmode='none'\n[system/proxy/http]\nhost='gnome'\nport=1\n",
           "[system/proxy]\nmode='auto'\nautoconfig-url='http://wpad/wpad.dat'\n",
           "[system/proxy]\nmode='manual'\n",                                        // no host
           "[system/proxy]\nmode='manual'\n[system/proxy/http]\nhost='gnome'\nport=0\n",  // no port
           "[system/proxy]\nmode=1\n[system/proxy/http]\nhost='gnome'\nport=1\n",         // not a mode
           "[system/proxy]\nmode='manual'\n[system/proxy/http]\nhost=1\nport=1\n",  // a number for a host
       }) {
    database("user", keyfile);
    EXPECT_EQ(GnomeProxySetting::read(desktop()), std::nullopt) << keyfile;
    EXPECT_EQ(resolved(desktop(variables)), fromVariables) << keyfile;
  }

  // A setting that names a proxy is the answer, the variables aside.
  database("user", "[system/proxy]\nmode='manual'\nignore-hosts=@as []\n[system/proxy/http]\nhost='gnome'\nport=1\n");
  const ProxySettings gnome = resolved(desktop(variables));
  EXPECT_EQ(gnome.schemeProxies.at("http"), "http://gnome:1/");
  EXPECT_TRUE(gnome.directHosts.empty());
  EXPECT_EQ(resolved(desktop({{"XDG_CURRENT_DESKTOP", "Budgie:GNOME"}})), gnome);
  // On another desktop GNOME's setting (left from a GNOME session, say) is not followed.
  for (const char* other : {"KDE", "XFCE", ""}) {
    EXPECT_EQ(resolved(desktop({{"XDG_CURRENT_DESKTOP", other}, {"http_proxy", "http://from-variables:3128"}})),
              fromVariables)
        << other;
  }
  ProxySettings::Environment noDesktop = desktop(variables);
  noDesktop.erase("XDG_CURRENT_DESKTOP");
  EXPECT_EQ(resolved(noDesktop), fromVariables);
}

TEST_F(GnomeProxySettingTest, TheDesktopsProfileChoosesTheDatabases) {
  database("user", "[system/proxy]\nmode='manual'\n[system/proxy/http]\nhost='from-user'\nport=1\n");
  database("work", "[system/proxy]\nmode='manual'\n[system/proxy/http]\nhost='from-work'\nport=2\n");
  auto httpProxy = [](const std::optional<ProxySettings>& settings) {
    return settings ? settings->proxyFor("http").value_or("") : "(none)";
  };
  // A profile by path, by name in a data folder, in the runtime folder; the first database
  // that holds a key answers; a service database is not asked.
  const fs::path profile = root_ / "profile";
  TestFiles::write(profile, "service-db:elsewhere\n  user-db:work # the work settings\nuser-db:user\n");
  EXPECT_EQ(httpProxy(GnomeProxySetting::read(desktop({{"DCONF_PROFILE", profile.string()}}))), "http://from-work:2/");
  TestFiles::write(root_ / "data" / "dconf" / "profile" / "office", "user-db:user\nuser-db:work\n");
  EXPECT_EQ(httpProxy(GnomeProxySetting::read(desktop({{"DCONF_PROFILE", "office"}}))), "http://from-user:1/");
  TestFiles::write(root_ / "runtime" / "dconf" / "profile", "user-db:work\n");
  EXPECT_EQ(httpProxy(GnomeProxySetting::read(desktop())), "http://from-work:2/");
  // As dconf: a named profile that is nowhere reads nothing; the configuration folder may be
  // named.
  EXPECT_EQ(httpProxy(GnomeProxySetting::read(desktop({{"DCONF_PROFILE", "missing"}}))), "(none)");
  fs::rename(root_ / "home" / ".config", root_ / "config");
  EXPECT_EQ(httpProxy(GnomeProxySetting::read(desktop())), "(none)");
  EXPECT_EQ(httpProxy(GnomeProxySetting::read(desktop({{"XDG_CONFIG_HOME", (root_ / "config").string()}}))),
            "http://from-work:2/");

  EXPECT_EQ(GnomeProxySetting::readOnlyProfile("user-db:user\nsystem-db:no-such-db\nfile-db:/no/such/file\n"
                                               "user-db:user\nuser-db:../../etc\nbogus\n",
                                               (root_ / "config").string()),
            "file-db:" + (root_ / "config" / "dconf" / "user").string() + "\nfile-db:" +
                (root_ / "config" / "dconf" / "user").string() + "\n");

  // A configuration folder whose name would put a line of its own into the profile (here a
  // user database, which dconf would open writing) is not named in it.
  const fs::path odd = root_ / "odd\nuser-db:user";
  fs::create_directories(odd / "dconf");
  fs::copy_file(root_ / "config" / "dconf" / "user", odd / "dconf" / "user");
  EXPECT_EQ(GnomeProxySetting::readOnlyProfile("user-db:user\n", odd.string()), "");

  // A profile too large to be one is not read into memory (a sparse file of a terabyte).
  const fs::path huge = root_ / "huge-profile";
  TestFiles::write(huge, "user-db:work\n");
  fs::resize_file(huge, uintmax_t{1} << 40);
  EXPECT_EQ(GnomeProxySetting::desktopProfile(desktop({{"DCONF_PROFILE", huge.string()}})), std::nullopt);
}

// dconf's settings backend, and its client over a user database, make and rewrite a file of
// their own in the runtime folder (the desktop user's home when there is none): reading the
// desktop's setting writes nothing anywhere, nor does it leave dconf's profile variable set.
TEST_F(GnomeProxySettingTest, ReadingTheSettingWritesNothing) {
  database("user", kManual);
  // dconf writes in this process's runtime folder: the scratch one, unless GLib fixed it before.
  ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
  const fs::path runtime = g_get_user_runtime_dir();
  ::unsetenv("XDG_RUNTIME_DIR");
  auto changed = [&](const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec : int64_t{-1};
  };
  const int64_t runtimeFile = changed(runtime / "dconf" / "user");
  const auto before = TestFiles::snapshot(root_);
  ASSERT_TRUE(GnomeProxySetting::read(desktop()));
  ASSERT_TRUE(GnomeProxySetting::read(desktop({{"XDG_RUNTIME_DIR", ""}})));
  EXPECT_EQ(TestFiles::snapshot(root_), before);
  EXPECT_EQ(changed(runtime / "dconf" / "user"), runtimeFile) << runtime;
  EXPECT_EQ(std::getenv("DCONF_PROFILE"), nullptr);
}

}  // namespace
}  // namespace zu
