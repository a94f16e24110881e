#include "Usage.h"

#include <algorithm>
#include <map>

#include "PropertyValue.h"
#include "ToolPlatform.h"

namespace {

constexpr std::size_t LineWidth = 79;
const std::string Indent(10, ' ');

// What a number takes, in words; a number without words here is described
// by its kind alone.
const std::map<std::string, std::string, std::less<>> NumberWords{
    {"Protocol", "6 TCP, 17 UDP, 1 ICMP, 58 ICMPv6 or any other 0-255;\n256 any protocol"},
    {"Direction", "1 in (inbound), 2 out (outbound)"},
    {"Action", "0 block, 1 allow"},
    {"Profiles", "a sum of 1 domain, 2 private, 4 public, or\n2147483647 (0x7FFFFFFF) all"},
};

std::string WordsFor(const SettableProperty& property) {
  if (property.kind == ValueKind::Boolean) return "true or false (also yes/no, 1/0)";
  const auto words = NumberWords.find(property.name);
  return words != NumberWords.end() ? words->second : "a whole number";
}

// The properties add takes, from the rule table: the texts as one list,
// each number and flag on a line of its own with what it takes.
std::string PropertyLines() {
  const std::string textLead = Indent + "Text:     ";
  std::string lines = textLead;
  std::size_t lineStart = 0;
  bool first = true;
  std::size_t nameWidth = 0;
  for (const SettableProperty& property : SettableProperties()) {
    if (property.kind != ValueKind::Text) {
      nameWidth = std::max(nameWidth, property.name.size());
      continue;
    }
    if (!first && lines.size() - lineStart + 1 + property.name.size() > LineWidth) {
      lines += "\n" + std::string(textLead.size(), ' ');
      lineStart = lines.size() - textLead.size();
    } else if (!first) {
      lines += ' ';
    }
    lines += property.name;
    first = false;
  }
  lines += '\n';
  const std::string wordsIndent = Indent + std::string(nameWidth + 2, ' ');
  for (const SettableProperty& property : SettableProperties()) {
    if (property.kind == ValueKind::Text) continue;
    std::string words = WordsFor(property);
    for (std::size_t at = words.find('\n'); at != std::string::npos; at = words.find('\n', at + 1))
      words.insert(at + 1, wordsIndent);
    lines += Indent + property.name + std::string(nameWidth + 2 - property.name.size(), ' ') + words + '\n';
  }
  return lines;
}

}  // namespace

const std::string UsageText =
    std::string("usage: fwstore list\n"
    "       fwstore profiles [N]\n"
    "       fwstore add Name=VALUE [Property=VALUE ...]\n"
    "       fwstore remove NAME\n"
    "       fwstore check\n") +
    PlatformUsageLines +
    "       fwstore --help\n"
    "\n" + PlatformStoreParagraph +
    "\n"
    "list      prints every rule in the order added, one line each under a header,\n"
    "          fields separated by tabs:\n"
    "          Name Description ApplicationName Protocol LocalPorts Direction Enabled\n"
    "          Grouping Profiles Action\n"
    "          Numbers are decimal, booleans true or false, a missing (null) value\n"
    "          is empty. A tab, line feed or carriage return in a value shows as\n"
    "          \\t, \\n, \\r, every other control character (U+0000 to U+001F, U+007F\n"
    "          to U+009F) as \\x and its code in two hex digits (\\x1b). A backslash\n"
    "          shows as itself (C:\\Suite\\Beacon.exe), except where it would read as\n"
    "          the start of one of these escapes: before a backslash, a control\n"
    "          character, t, n, r, or x and two hex digits it shows as \\\\\n"
    "          (C:\\\\temp). A field never holds a tab: split a line at its tabs,\n"
    "          then read each field's escapes.\n"
    "          Where there is no store file, says so on stderr and lists no rules.\n"
    "profiles  shows the current profile types (a bitmask: 1 domain, 2 private,\n"
    "          4 public; 2 until set), or sets them to N (decimal or 0x hex), a\n"
    "          non-empty combination of those three.\n"
    "add       makes a rule, sets its properties in the order given and adds it.\n"
    "          The rule checks each value as it is written, as Windows does: give\n"
    "          Protocol (6 TCP or 17 UDP) before LocalPorts or RemotePorts. A value\n"
    "          it refuses is named in the error. Property names may be given in\n"
    "          any case. Numbers are decimal or 0x hex.\n" +
    PropertyLines() +
    "          What is not given keeps its default: a new rule is disabled\n"
    "          (Enabled false) unless Enabled=true is given; Direction 1 (in),\n"
    "          Action 1 (allow), Protocol 256 (any), Profiles 2147483647 (all),\n"
    "          LocalPorts, RemotePorts, LocalAddresses and RemoteAddresses *,\n"
    "          InterfaceTypes All, EdgeTraversal false, the other texts empty.\n"
    "          The value @null hands over the null value. Only ApplicationName takes\n"
    "          it: the rule then has no program and its ApplicationName reads as a\n"
    "          null value, as a rule made by another tool can. A value that begins\n"
    "          with @@ stands for itself less one @ (@@null is the text \"@null\").\n"
    "          Example:\n"
    "            fwstore add Name=x \"Grouping=Velmora 2000\" ApplicationName=@null\n"
    "remove    removes the oldest rule named NAME, given as list prints it: its\n"
    "          escapes are read (\\\\ is one backslash, \\t a tab), and any other\n"
    "          backslash is itself. Where no rule has that name, NAME as it stands\n"
    "          (as add takes it). When no rule has either, says so (exit\n"
    "          status 1) and changes nothing.\n"
    "check     runs SQLite's integrity check over the store and checks every value\n"
    "          in it; prints ok, or each damage found (exit status 1). A store\n"
    "          that is not there is said to be missing (exit status 1). Run it\n"
    "          after a crash or a full disk, and on a store copied in from\n"
    "          elsewhere.\n" +
    PlatformCommandDescriptions +
    "--help    prints this text (also help, -h).\n"
    "\n"
    "Text is stored exactly as given: an argument that is not valid UTF-8 is\n"
    "refused. A failure of the store names the store file and its cause.\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed (the reason on stderr), 2 usage error.\n";
