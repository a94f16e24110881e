#include "Usage.h"

#include "ToolPlatform.h"

const std::string UsageText =
    std::string("usage: fwstore list\n"
    "       fwstore profiles [N]\n"
    "       fwstore add Name=VALUE [Property=VALUE ...]\n"
    "       fwstore remove NAME\n") +
    PlatformUsageLines + "\n" + PlatformStoreParagraph +
    "\n"
    "list      prints every rule in the order added, one line each under a header,\n"
    "          fields separated by tabs:\n"
    "          Name Description ApplicationName Protocol LocalPorts Direction Enabled\n"
    "          Grouping Profiles Action\n"
    "          Numbers are decimal, booleans true or false, a missing (null) value\n"
    "          is empty; a tab, line feed, carriage return or backslash in a value\n"
    "          shows as \\t, \\n, \\r, \\\\, every other control character (U+0000 to\n"
    "          U+001F, U+007F to U+009F) as \\x and its code in two hex digits (\\x1b).\n"
    "profiles  shows the current profile types (a bitmask: 1 domain, 2 private,\n"
    "          4 public; 2 until set), or sets them to N (decimal or 0x hex), a\n"
    "          non-empty combination of those three.\n"
    "add       makes a rule, sets its properties in the order given and adds it.\n"
    "          The rule checks each value as it is written, as Windows does: give\n"
    "          Protocol (6 TCP or 17 UDP) before LocalPorts or RemotePorts. A value\n"
    "          it refuses is named in the error.\n"
    "          Text:     Name Description ApplicationName serviceName Grouping\n"
    "                    LocalPorts RemotePorts LocalAddresses RemoteAddresses\n"
    "                    IcmpTypesAndCodes InterfaceTypes\n"
    "          Numbers:  Protocol Direction Action Profiles\n"
    "          Booleans: Enabled EdgeTraversal (true/false, yes/no, 1/0)\n"
    "          The value @null hands over the null value. Only ApplicationName takes\n"
    "          it: the rule then has no program and its ApplicationName reads as a\n"
    "          null value, as a rule made by another tool can. A value that begins\n"
    "          with @@ stands for itself less one @ (@@null is the text \"@null\").\n"
    "          Example: fwstore add Name=x \"Grouping=Velmora 2000\" ApplicationName=@null\n"
    "remove    removes the oldest rule named NAME; none of that name: nothing.\n" +
    PlatformCommandDescriptions +
    "\n"
    "Text is stored exactly as given: an argument that is not valid UTF-8 is\n"
    "refused.\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed (the reason on stderr), 2 usage error.\n";
