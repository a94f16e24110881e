// What fwstore tells the user about the store file itself. The objects keep
// the firewall's bare "Access is denied." and say nothing of a missing store,
// as the firewall does; a user at a terminal needs to know which file was
// meant, and why it refused.
#pragma once

#include <functional>
#include <optional>
#include <string>

enum class StoreUse { Read, Change };

// Runs a command on the store. A failure of the objects (the ole/ error
// types) or of the store (EFirewallFailure) whose message does not name the
// store file is thrown again as EToolFailure naming it, with what the command
// could not do and, where this target can tell, why access was denied. A
// value the objects refused (E_INVALIDARG) is the argument's fault and is
// left as it is.
void NamingTheStore(StoreUse use, const std::function<void()>& command);

// The line `list` writes on stderr when there is no file at the store's
// place (which the objects read as an empty store); nothing otherwise.
std::optional<std::string> MissingStoreNote();

// The store's name as a message quotes it.
std::string QuotedStore();

// The message ending as a sentence: not every one does (an unknown member's
// does not, and ole/ takes the full stop off the system's texts and the
// objects' descriptions).
std::string AsSentence(std::string message);
