#include "pde/PrintServerHostName.h"

#include <gtest/gtest.h>

TEST(PrintServerHostName, FromDeviceURI)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        { "ipp://[v1.fe80::a+en1]:631/ipp/print", "fe80::a%en1" },
        { "ipp://[v1.fe80::1+en0]/", "fe80::1%en0" },
        { "ipp://v1.example/printers/press", "example" },
        { "ipp://myv1.host/printers/press", "myv1.host" },
        { "socket://operator:secret@10.0.5.20:9100", "10.0.5.20" },
        { "lpd://press.example.com/queue", "press.example.com" },
        { "ipp://[fe80::5]:631/", "fe80::5" },
        { "ipp://[fe80::5%25eth0]/", "fe80::5%eth0" },
        { "ipp://[v1.fe80::1+en0+x]/", "fe80::1%en0+x" },
        { "dnssd://Tavric%20Press._ipp._tcp.local./?uuid=1", "Tavric Press._ipp._tcp.local." },
        { "IPP://PRESS:631", "PRESS" },
        { "http://user@host?x=1", "host" },
        { "ipp://v1./", std::nullopt },
        { "file:///dev/null", std::nullopt },
        { "usb:/dev/usb/lp0", std::nullopt },
        { "ipp://[fe80::1/", std::nullopt },
        { "ipp://[fe80::1]x/", std::nullopt },
        { "ipp://host%zz/", std::nullopt },
        { "ipp://host%00evil/", std::nullopt },
        { "://host/", std::nullopt },
        { "press.example.com", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& [uri, host] : cases)
        EXPECT_EQ(vorn::printServerHostName(uri), host) << uri;
}

TEST(PrintServerHostName, OnlyTheLeadingMarkIsRemoved)
{
    EXPECT_EQ(vorn::hostNameOfURI("ipp://v1.v1.host/"), "v1.v1.host");
    EXPECT_EQ(vorn::printServerHostName("ipp://v1.v1.host/"), "v1.host");
}
