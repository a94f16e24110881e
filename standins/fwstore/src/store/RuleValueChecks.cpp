/*
 * Decides which values a firewall rule may hold and supplies the words for a refusal. Writing and
 * reading back share the same refusal functions, which return a text or nullptr: CheckText and
 * CheckNumber throw that text for a value being set, while FaultsOfStoredRule gathers it into a
 * list for a rule already stored. QV_RULE_TABLE ties a field to its refusal function and its
 * property name. Ports are judged against the rule's Protocol, so Protocol must be TCP or UDP
 * before ports are written, and it cannot then move to a value the held ports do not fit.
 */
#include "RuleValueChecks.h"

#include <array>
#include <string>

#include "base/AsciiCase.h"
#include "fwstore/EFirewallFailure.h"

namespace {

using fwstore::NET_FW_IP_PROTOCOL_TCP;
using fwstore::NET_FW_IP_PROTOCOL_UDP;

constexpr std::int32_t HighestProtocol = fwstore::NET_FW_IP_PROTOCOL_ANY;
constexpr std::int32_t HighestPort = 65535;
// The three bits 1, 2 and 4 together make 7, the upper bound for a combination of profiles.
constexpr std::int32_t EveryProfileBit =
    fwstore::NET_FW_PROFILE2_DOMAIN | fwstore::NET_FW_PROFILE2_PRIVATE | fwstore::NET_FW_PROFILE2_PUBLIC;
constexpr OleStringView AnyPort = OLESTR("*");

// The local ports the system assigns itself, each meaningful for one protocol.
struct PortKeyword {
  OleStringView name;
  std::int32_t protocol;
};
// Compared exactly, case included: "rpc" matches none of these and is then refused as a port list.
constexpr std::array<PortKeyword, 4> LocalPortKeywords{{
    {OLESTR("RPC"), NET_FW_IP_PROTOCOL_TCP},
    {OLESTR("RPC-EPMap"), NET_FW_IP_PROTOCOL_TCP},
    {OLESTR("IPHTTPS"), NET_FW_IP_PROTOCOL_TCP},
    {OLESTR("Teredo"), NET_FW_IP_PROTOCOL_UDP},
}};

bool HasPorts(std::int32_t protocol) {
  return protocol == NET_FW_IP_PROTOCOL_TCP || protocol == NET_FW_IP_PROTOCOL_UDP;
}

// Decimal digits only, no sign, no spaces.
bool ParsePort(OleStringView text, std::int32_t& port) {
  // Five digits at most keep the sum below 100000, so it cannot overflow; "65536" gets this far
  // and fails the range test at the end, while "00080" is taken as 80.
  if (text.empty() || text.size() > 5) return false;
  port = 0;
  for (const OLECHAR c : text) {
    if (c < OLESTR('0') || c > OLESTR('9')) return false;
    // Shifts the digits in from the left: "443" gives 4, then 44, then 443.
    port = port * 10 + (c - OLESTR('0'));
  }
  return port <= HighestPort;
}

// "80", "4000-4010", "80,443,8000-8080": every item a port or a range whose
// low end comes first.
bool IsPortList(OleStringView text) {
  // Takes one item per turn: "80,443,8000-8080" is checked as 80, then 443, then the range 8000 to
  // 8080. An empty item fails in ParsePort, so "", "80," and "80,,443" are all refused.
  for (;;) {
    const std::size_t comma = text.find(OLESTR(','));
    // Without a comma the count is npos, and substr then takes all that is left.
    const OleStringView item = text.substr(0, comma);
    // Only the first dash splits the item, so "1-2-3" leaves "2-3" as the high end, which is
    // refused for its dash. "4010-4000" parses but fails because low exceeds high; equal ends are
    // taken.
    const std::size_t dash = item.find(OLESTR('-'));
    std::int32_t low = 0;
    std::int32_t high = 0;
    if (dash == OleStringView::npos) {
      if (!ParsePort(item, low)) return false;
    } else if (!ParsePort(item.substr(0, dash), low) || !ParsePort(item.substr(dash + 1), high) || low > high) {
      return false;
    }
    if (comma == OleStringView::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

// Whether ports written while Protocol is `protocol` are taken.
bool PortsFit(RuleText field, OleStringView ports, std::int32_t protocol) {
  // Comes before the test for *, so even * is refused under a protocol without ports. Callers that
  // accept a held * there must skip it themselves.
  if (!HasPorts(protocol)) return false;
  if (ports == AnyPort) return true;
  // Keywords count for LocalPorts only. A matching name settles the answer at once: "RPC" is taken
  // under TCP and refused under UDP, without being tried as a list.
  if (field == RuleText::LocalPorts)
    for (const PortKeyword& keyword : LocalPortKeywords)
      if (ports == keyword.name) return protocol == keyword.protocol;
  return IsPortList(ports);
}

// Whether ports the rule already holds stay meaningful under a new protocol.
bool HeldPortsFit(const RuleValues& rule, std::int32_t protocol) {
  // An unset text or * never blocks a change of protocol. "80" set under TCP still fits UDP, "RPC"
  // does not, and neither fits protocol 1.
  for (RuleText field : {RuleText::LocalPorts, RuleText::RemotePorts}) {
    const auto& ports = rule.Text(field);
    if (ports && *ports != AnyPort && !PortsFit(field, *ports, protocol)) return false;
  }
  return true;
}

// Why a value is refused, or nullptr when it is taken: the same words for a
// value being written and one read back. Each row of the rule table names
// one of these; ports depend on the rule's protocol.
const OLECHAR* AnyText(OleStringView, std::int32_t) {
  return nullptr;
}

// Only the whole name "all" is refused, in any ASCII case: "ALL" is refused but "all ports" is
// taken.
const OLECHAR* NameRefusal(OleStringView text, std::int32_t) {
  return text.find(OLESTR('|')) != OleStringView::npos || AsciiEqualIgnoreCase(text, OleStringView(OLESTR("all")))
             ? OLESTR("Name may not contain \"|\" nor be \"all\".")
             : nullptr;
}

const OLECHAR* DescriptionRefusal(OleStringView text, std::int32_t) {
  return text.find(OLESTR('|')) != OleStringView::npos ? OLESTR("Description may not contain \"|\".") : nullptr;
}

// The protocol is tested first so that the message names the real obstacle: "80" under protocol 1
// is a good list, and complaining about its form would mislead.
const OLECHAR* LocalPortsRefusal(OleStringView text, std::int32_t protocol) {
  if (!HasPorts(protocol))
    return OLESTR("LocalPorts can be set only when Protocol is TCP (6) or UDP (17); set Protocol first.");
  if (!PortsFit(RuleText::LocalPorts, text, protocol))
    return OLESTR("LocalPorts takes * or a comma-separated list of ports (0-65535) and port ranges (low-high), ")
        OLESTR("or one of RPC, RPC-EPMap and IPHTTPS with TCP, Teredo with UDP.");
  return nullptr;
}

const OLECHAR* RemotePortsRefusal(OleStringView text, std::int32_t protocol) {
  if (!HasPorts(protocol))
    return OLESTR("RemotePorts can be set only when Protocol is TCP (6) or UDP (17); set Protocol first.");
  if (!PortsFit(RuleText::RemotePorts, text, protocol))
    return OLESTR("RemotePorts takes * or a comma-separated list of ports (0-65535) and port ranges (low-high).");
  return nullptr;
}

// The table expands into one case per text field, calling the refusal function named in its row.
// The functions share one signature for this, so those that do not depend on the protocol ignore
// it.
const OLECHAR* TextRefusal(RuleText field, OleStringView text, std::int32_t protocol) {
  switch (field) {
#define QV_TEXT_CHECK(field, member, id, column, fallback, refusal) \
  case RuleText::field:                                           \
    return refusal(text, protocol);
    QV_RULE_TABLE(QV_TEXT_CHECK, QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED)
#undef QV_TEXT_CHECK
  }
  return nullptr;
}

// 256 is one past the largest protocol number and means any protocol, so the accepted values form
// one unbroken range.
const OLECHAR* ProtocolRefusal(std::int32_t protocol) {
  return protocol < 0 || protocol > HighestProtocol ? OLESTR("Protocol takes 0 to 255, or 256 for any protocol.")
                                                     : nullptr;
}

const OLECHAR* DirectionRefusal(std::int32_t direction) {
  return direction != fwstore::NET_FW_RULE_DIR_IN && direction != fwstore::NET_FW_RULE_DIR_OUT
             ? OLESTR("Direction takes 1 (in) or 2 (out).")
             : nullptr;
}

const OLECHAR* ActionRefusal(std::int32_t action) {
  return action != fwstore::NET_FW_ACTION_BLOCK && action != fwstore::NET_FW_ACTION_ALLOW
             ? OLESTR("Action takes 0 (block) or 1 (allow).")
             : nullptr;
}

// Accepts 1 to 7, or the separate value for all profiles; 0 (no profile) and 8 are refused.
const OLECHAR* ProfilesRefusal(std::int32_t profiles) {
  return (profiles < 1 || profiles > EveryProfileBit) && profiles != fwstore::NET_FW_PROFILE2_ALL
             ? OLESTR("Profiles takes a combination of 1 (domain), 2 (private) and 4 (public), or 2147483647 (all).")
             : nullptr;
}

// Judges the number on its own, without the rest of the rule; whether held ports fit a new
// Protocol is left to CheckNumber.
const OLECHAR* NumberRange(RuleNumber field, std::int32_t number) {
  switch (field) {
#define QV_NUMBER_CHECK(field, member, id, column, fallback, refusal) \
  case RuleNumber::field:                                             \
    return refusal(number);
    QV_RULE_TABLE(QV_RULE_ROW_IGNORED, QV_NUMBER_CHECK, QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED)
#undef QV_NUMBER_CHECK
  }
  return nullptr;
}

[[noreturn]] void Refuse(const OLECHAR* what) {
  throw EFirewallFailure::InvalidArgument(what);
}

}  // namespace

void CheckWholeCharacters(const OLECHAR* what, OleStringView text) {
  const std::size_t at = FindUnpairedSurrogate(text);
  if (at == OleStringView::npos) return;
  // Kept as U+FFFD it would be the same text as a real U+FFFD, or as the
  // other half of the pair: the store keeps text exactly or not at all.
  const OleString refusal = what + OleString(OLESTR(" holds an unpaired UTF-16 surrogate (")) +
                              FromUtf8(DescribeUnpairedSurrogate(text, at)) +
                              OLESTR("); text is kept exactly, so only whole characters are taken.");
  // InvalidArgument joins the words into a new string for the exception, so the local text may go
  // when the throw unwinds.
  Refuse(refusal.c_str());
}

// Throws if the text cannot be taken and changes nothing itself. Unpaired surrogates are looked
// for first, so the later checks see only well-formed text; ports are judged by the Protocol the
// rule holds now.
void CheckText(RuleText field, OleStringView text, const RuleValues& rule) {
  CheckWholeCharacters(PropertyName(field), text);
  if (const OLECHAR* refusal = TextRefusal(field, text, rule.Number(RuleNumber::Protocol))) Refuse(refusal);
}

const OLECHAR* NumberRefusal(RuleNumber field, std::int32_t number) noexcept {
  return NumberRange(field, number);
}

// The rule passed in still holds its old values. The range comes first, so 300 is refused as out
// of range even when the rule also holds ports that would not fit it.
void CheckNumber(RuleNumber field, std::int32_t number, const RuleValues& rule) {
  if (const OLECHAR* refusal = NumberRange(field, number)) Refuse(refusal);
  if (field == RuleNumber::Protocol && !HeldPortsFit(rule, number))
    Refuse(OLESTR("Protocol cannot change to one that the rule's LocalPorts or RemotePorts do not fit; set them to * ")
           OLESTR("first."));
}

// Ports other than * can only have been written while the protocol was the
// one the rule holds (it cannot change under them), so they must fit it;
// * is what every rule starts with, whatever its protocol.
std::vector<ValueFault> FaultsOfStoredRule(const RuleValuesView& rule) {
  std::vector<ValueFault> faults;
  for (std::size_t i = 0; i < RuleTextCount; ++i) {
    const auto field = static_cast<RuleText>(i);
    const auto& text = rule.Text(field);
    if (!text) continue;
    if (!IsWellFormed(*text)) {
      faults.push_back({PropertyName(field), OLESTR("text that is not well-formed UTF-16"),
                        OLESTR("text must be well-formed, without unpaired surrogates.")});
      // One fault is enough for this text; its content is not judged further.
      continue;
    }
    // Ports under a protocol no rule has are reported through the protocol.
    const bool ports = field == RuleText::LocalPorts || field == RuleText::RemotePorts;
    // A held * must be skipped here, because TextRefusal would refuse it under a protocol without
    // ports. A stored "80" under protocol 1 does go on and is reported as a LocalPorts fault.
    if (ports && (*text == AnyPort || ProtocolRefusal(rule.Number(RuleNumber::Protocol)))) continue;
    if (const OLECHAR* refusal = TextRefusal(field, *text, rule.Number(RuleNumber::Protocol)))
      faults.push_back({PropertyName(field), OLESTR("\"") + OleString(*text) + OLESTR("\""), refusal});
  }
  // Runs even when texts were faulty, so the list can hold several faults, those of texts before
  // those of numbers.
  for (std::size_t i = 0; i < RuleNumberCount; ++i) {
    const auto field = static_cast<RuleNumber>(i);
    if (const OLECHAR* refusal = NumberRange(field, rule.Number(field)))
      faults.push_back({PropertyName(field), FromUtf8(std::to_string(rule.Number(field))), refusal});
  }
  return faults;
}

// Unlike a rule's Profiles, this does not take 2147483647 for all; all three profiles are written
// as 7.
const OLECHAR* ProfileTypesRefusal(std::int32_t profileTypes) noexcept {
  return profileTypes < 1 || profileTypes > EveryProfileBit
             ? OLESTR("CurrentProfileTypes takes a combination of 1 (domain), 2 (private) and 4 (public).")
             : nullptr;
}

namespace {

// Each kind's member names in the order of its fields, as the rows give them.
#define QV_MEMBER_NAME(field, member, ...) OLESTR(member),
// PropertyName indexes these arrays with the enum's value, so the enumerators must count from 0 in
// the table's order; otherwise a message would name the wrong property.
constexpr const OLECHAR* TextNames[] = {
    QV_RULE_TABLE(QV_MEMBER_NAME, QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED)};
constexpr const OLECHAR* NumberNames[] = {
    QV_RULE_TABLE(QV_RULE_ROW_IGNORED, QV_MEMBER_NAME, QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED)};
constexpr const OLECHAR* FlagNames[] = {
    QV_RULE_TABLE(QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED, QV_MEMBER_NAME, QV_RULE_ROW_IGNORED)};
#undef QV_MEMBER_NAME

}  // namespace

const OLECHAR* PropertyName(RuleText field) noexcept { return TextNames[static_cast<std::size_t>(field)]; }
const OLECHAR* PropertyName(RuleNumber field) noexcept { return NumberNames[static_cast<std::size_t>(field)]; }
const OLECHAR* PropertyName(RuleFlag field) noexcept { return FlagNames[static_cast<std::size_t>(field)]; }

bool IsWellFormed(OleStringView text) noexcept {
  return FindUnpairedSurrogate(text) == OleStringView::npos;
}
