// Every property of a firewall rule, one row each: the one place a rule's
// shape is written down. Everything else that lists the properties is made
// from these rows at compile time: the field enums and their counts
// (RuleValues.h), a new rule's defaults, the rule object's members (names
// and DISPIDs), the store's columns, its CREATE TABLE and its statements,
// the value checks (each row names its own), the fwstore tool's property
// list and usage text, and the rows the tests write straight into a store.
//
// Why a macro list rather than a constexpr array: the rows give the
// enumerators their names (RuleText::Name, ...), and the statements and
// CREATE TABLE must be string literals that SQLite keeps as written (the
// schema text in every store file); only the preprocessor makes
// identifiers and literals out of one list. Each use picks the columns it
// needs by passing one macro per kind of row.
//
// The rows, in the order of the store's columns (a new property goes last,
// where a store of an earlier format gets its new column):
//   TEXT(Field, "Member", DISPID, "column", "default", Refusal)
//   NUMBER(Field, "Member", DISPID, "column", default, Refusal)
//   FLAG(Field, "Member", DISPID, "column", default)
//   LIST(Field, "Member", DISPID)     a member with no value kept, no column
// Field: the enumerator of RuleText, RuleNumber or RuleFlag. Member: the name
// the rule object answers to (any case), as the firewall's object spells it.
// Text is stored as TEXT (NULL reads back as a null value), numbers as
// INTEGER NOT NULL, flags as INTEGER NOT NULL CHECK (0 or 1). Refusal: the
// check of a value written or read back (src/store/RuleValueChecks.cpp);
// AnyText takes every well-formed text.
// Adding a property: one row here, and a step of the file format (the
// rule store's README says how).
#pragma once

#define QV_RULE_TABLE(TEXT, NUMBER, FLAG, LIST)                                                               \
  TEXT(Name, "Name", 1, "name", "", NameRefusal)                                                              \
  TEXT(Description, "Description", 2, "description", "", DescriptionRefusal)                                  \
  TEXT(ApplicationName, "ApplicationName", 3, "application_name", "", AnyText)                                \
  TEXT(ServiceName, "serviceName", 4, "service_name", "", AnyText)                                            \
  TEXT(Grouping, "Grouping", 15, "grouping", "", AnyText)                                                     \
  TEXT(LocalPorts, "LocalPorts", 6, "local_ports", "*", LocalPortsRefusal)                                    \
  TEXT(RemotePorts, "RemotePorts", 7, "remote_ports", "*", RemotePortsRefusal)                                \
  TEXT(LocalAddresses, "LocalAddresses", 8, "local_addresses", "*", AnyText)                                  \
  TEXT(RemoteAddresses, "RemoteAddresses", 9, "remote_addresses", "*", AnyText)                               \
  TEXT(IcmpTypesAndCodes, "IcmpTypesAndCodes", 10, "icmp_types_and_codes", "", AnyText)                       \
  TEXT(InterfaceTypes, "InterfaceTypes", 13, "interface_types", "All", AnyText)                               \
  NUMBER(Protocol, "Protocol", 5, "protocol", fwstore::NET_FW_IP_PROTOCOL_ANY, ProtocolRefusal)               \
  NUMBER(Direction, "Direction", 11, "direction", fwstore::NET_FW_RULE_DIR_IN, DirectionRefusal)              \
  NUMBER(Action, "Action", 18, "action", fwstore::NET_FW_ACTION_ALLOW, ActionRefusal)                         \
  NUMBER(Profiles, "Profiles", 16, "profiles", fwstore::NET_FW_PROFILE2_ALL, ProfilesRefusal)                 \
  FLAG(Enabled, "Enabled", 14, "enabled", false)                                                              \
  FLAG(EdgeTraversal, "EdgeTraversal", 17, "edge_traversal", false)                                           \
  LIST(Interfaces, "Interfaces", 12)

// A use that has nothing to do for a kind of row passes this for it.
#define QV_RULE_ROW_IGNORED(...)

// The store's columns, each as ", column" (a list that follows "seq").
#define QV_RULE_COLUMN_TEXT(field, member, id, column, ...) ", " column
#define QV_RULE_COLUMN_LIST(...)
#define QV_RULE_COLUMNS_AFTER_SEQ \
  QV_RULE_TABLE(QV_RULE_COLUMN_TEXT, QV_RULE_COLUMN_TEXT, QV_RULE_COLUMN_TEXT, QV_RULE_COLUMN_LIST)
