#include "platform/net/ProxySettings.h"

#include <gtest/gtest.h>

namespace zu {

inline void PrintTo(const ProxySettings& settings, std::ostream* out) { *out << settings.description(); }

namespace {

TEST(ProxySettingsTest, TheVariablesNameAProxyPerSchemeLowerCaseFirst) {
  const ProxySettings settings = ProxySettings::fromVariables({
      {"http_proxy", "proxy.lan:3128"},
      {"HTTP_PROXY", "http://shadowed:1"},
      {"HTTPS_PROXY", "https://Secure.LAN:8443/"},
      {"ALL_PROXY", "socks5h://user:p%40ss@socks.lan"},
      {"no_proxy", " .example.com,*.corp  intranet\t10.0.0.0/8,[::1],fe80::/10,host:8080,[::1]:80,[fe80:1],bad!host,"},
      {"NO_PROXY", "shadowed"},
  });
  EXPECT_EQ(settings.schemeProxies, (std::map<std::string, std::string>{{"http", "http://proxy.lan:3128/"},
                                                                         {"https", "https://secure.lan:8443/"}}));
  EXPECT_EQ(settings.defaultProxy, "socks5://user:p%40ss@socks.lan:1080/");
  // One word per entry, which both stacks read alike; those only for a port, or no host name,
  // are gone.
  EXPECT_EQ(settings.directHosts,
            (std::vector<std::string>{"example.com", "corp", "intranet", "10.0.0.0/8", "::1", "fe80::/10"}));
  EXPECT_EQ(settings.curlNoProxy(), "example.com,corp,intranet,10.0.0.0/8,::1,fe80::/10");
  // The log's line names no password.
  EXPECT_EQ(settings.description(),
            "http http://proxy.lan:3128/, https https://secure.lan:8443/, default socks5://socks.lan:1080/; "
            "direct: example.com,corp,intranet,10.0.0.0/8,::1,fe80::/10");

  // libcurl's words: the proxy of the address's scheme, the default for the rest, SOCKS 5 with
  // the proxy resolving names.
  EXPECT_EQ(settings.curlProxy("http://feeds.example/a"), "http://proxy.lan:3128/");
  EXPECT_EQ(settings.curlProxy("HTTPS://feeds.example/a"), "https://secure.lan:8443/");
  EXPECT_EQ(settings.curlProxy("ftp://files.example/a"), "socks5h://user:p%40ss@socks.lan:1080/");
  const ProxySettings gnomeSocks{.defaultProxy = "socks://s.lan:1080/"};
  EXPECT_EQ(gnomeSocks.curlProxy("https://a.example/"), "socks5h://s.lan:1080/");
  EXPECT_EQ(ProxySettings{}.curlProxy("http://a.example/"), "");
  const ProxySettings httpOnly{.schemeProxies = {{"http", "http://p:1/"}}};
  EXPECT_EQ(httpOnly.curlProxy("https://a.example/"), "") << "https has no proxy of its own and none by default";

  // The engine's decision for one address: the direct hosts and everything below them, the
  // addresses of a range; the names it resolves to do not count.
  EXPECT_EQ(settings.proxyForUrl("http://feeds.example/a"), "http://proxy.lan:3128/");
  for (const char* direct : {"http://example.com/", "https://www.EXAMPLE.com:8443/a", "http://intranet/",
                             "http://10.1.2.3/", "http://[::1]:80/", "http://a.b.corp/"}) {
    EXPECT_EQ(settings.proxyForUrl(direct), std::nullopt) << direct;
  }
  EXPECT_EQ(settings.proxyForUrl("http://notexample.com/"), "http://proxy.lan:3128/");
  EXPECT_EQ(settings.proxyForUrl("http://11.1.2.3/"), "http://proxy.lan:3128/");
  EXPECT_EQ(ProxySettings{}.proxyForUrl("http://feeds.example/"), std::nullopt);
}

TEST(ProxySettingsTest, WithoutAUsableProxyOrWithAStarForNoProxyTheDesktopIsDirect) {
  EXPECT_TRUE(ProxySettings::fromVariables({}).direct());
  EXPECT_EQ(ProxySettings::fromVariables({{"no_proxy", "example.com"}}), ProxySettings{});
  EXPECT_EQ(ProxySettings::fromVariables({{"http_proxy", "  "}, {"HTTPS_PROXY", "ftp://files:21"}}), ProxySettings{});
  EXPECT_EQ(ProxySettings::fromVariables({{"http_proxy", "p:3128"}, {"no_proxy", "a.example, *"}}), ProxySettings{});
  // An empty lower-case variable does not hide the upper-case one.
  EXPECT_EQ(ProxySettings::fromVariables({{"http_proxy", ""}, {"HTTP_PROXY", "p:3128"}}).schemeProxies.at("http"),
            "http://p:3128/");
  // What was not used is named (for the log), the usable rest kept.
  std::vector<std::string> unused;
  const ProxySettings some = ProxySettings::fromVariables(
      {{"HTTPS_PROXY", "http://u:p@ss@p:1"}, {"http_proxy", "p:3128"}, {"all_proxy", "ftp://f:21"}}, &unused);
  EXPECT_EQ(unused, (std::vector<std::string>{"https_proxy", "all_proxy"}));
  EXPECT_EQ(some.schemeProxies, (std::map<std::string, std::string>{{"http", "http://p:3128/"}}));
}

TEST(ProxySettingsTest, AProxyAddressIsKeptInOneFormOrRefused) {
  EXPECT_EQ(ProxySettings::proxyAddress("proxy"), "http://proxy:1080/");
  EXPECT_EQ(ProxySettings::proxyAddress(" HTTP://User:Pw@Proxy.Example:3128 \n"), "http://User:Pw@proxy.example:3128/");
  EXPECT_EQ(ProxySettings::proxyAddress("http://[::1]:3128"), "http://[::1]:3128/");
  EXPECT_EQ(ProxySettings::proxyAddress("socks4a://s:9050"), "socks4a://s:9050/");
  EXPECT_EQ(ProxySettings::proxyAddress("socks://s:9050"), "socks://s:9050/");
  // Escapes that read the same both times are kept: in a host, decoded; in a password, as sent.
  EXPECT_EQ(ProxySettings::proxyAddress("http://P%52OXY:1"), "http://proxy:1/");
  EXPECT_EQ(ProxySettings::proxyAddress("http://u:p%40ss@h:8080"), "http://u:p%40ss@h:8080/");
  for (const char* refused : {"", "ftp://p:21", "file:///etc/passwd", "http://p:3128/path", "http://p:3128/?q=1",
                              "http://p:3128/#f", "http://p:0", "http://p:65536", "http://p q:1", "http://p:1\r\nX: y",
                              "http://:3128", "http://", "http://pro\xffxy:3128", "http://us%zz:pw@p:1",
                              "http://u:p%zz@p:1", "%3128", "http://%31%32%38:3128", "http://%2531:1"}) {
    EXPECT_EQ(ProxySettings::proxyAddress(refused), std::nullopt) << refused;
  }
}

}  // namespace
}  // namespace zu
