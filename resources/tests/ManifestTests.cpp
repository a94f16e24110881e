/*
 * Checks the application manifest embedded in the target executable, both as raw bytes and as
 * parsed XML. The fixture maps the executable, and Document parses the embedded text anew on each
 * call. Tests walk down from the root with Only, or assert the list of child names before indexing
 * into the children. Attributes are mostly compared as whole maps, so an unexpected extra one
 * fails just as a missing one does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "ExecutableResources.h"
#include "ManifestXml.h"
#include "TargetExecutable.h"

namespace {

const auto ManifestType = MAKEINTRESOURCEW(24);
const auto ProcessManifestId = MAKEINTRESOURCEW(1);

// Finds the one direct child called `name`, and throws if there is none or more than one. The
// result refers into `parent`, which must outlive it; that is why the tests keep the parsed
// document in a local variable instead of passing a temporary.
const XmlElement& Only(const XmlElement& parent, const std::string& name) {
  const XmlElement* found = nullptr;
  for (const auto& child : parent.children) {
    if (child.name != name) continue;
    if (found) throw std::runtime_error("several <" + name + "> in <" + parent.name + ">");
    found = &child;
  }
  if (!found) throw std::runtime_error("no <" + name + "> in <" + parent.name + ">");
  return *found;
}

class Manifest : public testing::Test {
 protected:
  // Takes the bytes over unchanged, so line endings and any byte order mark remain visible to the
  // tests.
  std::string Embedded() const {
    const auto bytes = resources_.Bytes(ManifestType, ProcessManifestId, EnglishUnitedStates);
    return {bytes.begin(), bytes.end()};
  }
  XmlElement Document() const { return ParseManifestXml(Embedded()); }

  ExecutableResources resources_{TargetExecutable()};
};

TEST_F(Manifest, IsTheOnlyManifestAndStoredAsId1InUsEnglish) {
  EXPECT_EQ(resources_.Names(ManifestType), std::vector<std::wstring>{L"#1"});
  EXPECT_EQ(resources_.Languages(ManifestType, ProcessManifestId),
            std::vector<WORD>{EnglishUnitedStates});
}

TEST_F(Manifest, IsTheSourceFileByteForByte) {
  // Binary mode matters: text mode would turn CR LF into LF and the comparison would no longer be
  // byte for byte.
  std::ifstream source(std::filesystem::path(QUORVEX_MANIFEST_SOURCE), std::ios::binary);
  ASSERT_TRUE(source) << "cannot read the manifest source";
  const std::string expected{std::istreambuf_iterator<char>(source), {}};
  // Without this, an empty source would match an empty resource and the test would prove nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Embedded(), expected);
}

TEST_F(Manifest, IsUtf8WithoutByteOrderMarkAndDeclaredStandalone) {
  const std::string manifest = Embedded();
  EXPECT_NE(manifest.substr(0, 3), "\xEF\xBB\xBF");
  // The line is taken up to, not including, the line feed. A CR LF ending would leave a carriage
  // return at its end and fail the comparison.
  EXPECT_EQ(manifest.substr(0, manifest.find('\n')),
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");
}

TEST_F(Manifest, RootIsAVersion1AssemblyWithTheFourBlocksInOrder) {
  const XmlElement root = Document();
  EXPECT_EQ(root.name, "assembly");
  // Comparing the whole map also rules out any further attribute on the root.
  EXPECT_EQ(root.attributes, (std::map<std::string, std::string>{
                                 {"xmlns", "urn:schemas-microsoft-com:asm.v1"},
                                 {"manifestVersion", "1.0"}}));
  // No identity or description of the program itself, nothing after compatibility.
  EXPECT_EQ(root.ChildNames(), (std::vector<std::string>{"application", "dependency",
                                                         "trustInfo", "compatibility"}));
}

TEST_F(Manifest, DeclaresPerMonitorDpiAwarenessAndNoOtherWindowSetting) {
  const XmlElement document = Document();
  const XmlElement& application = Only(document, "application");
  EXPECT_EQ(application.Attribute("xmlns"), "urn:schemas-microsoft-com:asm.v3");
  // Has to be fatal: the next line takes the first child, which exists only if this holds.
  ASSERT_EQ(application.ChildNames(), std::vector<std::string>{"windowsSettings"});
  const XmlElement& settings = application.children[0];
  ASSERT_EQ(settings.ChildNames(), std::vector<std::string>{"dpiAware"});
  const XmlElement& dpiAware = settings.children[0];
  EXPECT_EQ(dpiAware.attributes, (std::map<std::string, std::string>{
                                     {"xmlns", "http://schemas.microsoft.com/SMI/2005/WindowsSettings"}}));
  // Windows 8.1 and later read this value as per-monitor awareness, earlier systems as system-wide
  // awareness. The comparison is exact, letter case included.
  EXPECT_EQ(dpiAware.text, "True/PM");
  EXPECT_TRUE(dpiAware.children.empty());
}

TEST_F(Manifest, DependsOnCommonControlsVersion6) {
  const XmlElement document = Document();
  const XmlElement& dependency = Only(document, "dependency");
  ASSERT_EQ(dependency.ChildNames(), std::vector<std::string>{"dependentAssembly"});
  const XmlElement& assembly = dependency.children[0];
  ASSERT_EQ(assembly.ChildNames(), std::vector<std::string>{"assemblyIdentity"});
  // Naming version 6 is what gives the program the themed common controls; without such a
  // dependency Windows loads version 5. The asterisks accept any processor architecture and any
  // language.
  EXPECT_EQ(assembly.children[0].attributes,
            (std::map<std::string, std::string>{{"type", "win32"},
                                                {"name", "Microsoft.Windows.Common-Controls"},
                                                {"version", "6.0.0.0"},
                                                {"processorArchitecture", "*"},
                                                {"publicKeyToken", "6595b64144ccf1df"},
                                                {"language", "*"}}));
}

TEST_F(Manifest, RunsAsInvokerWithoutUiAccess) {
  const XmlElement document = Document();
  const XmlElement& trustInfo = Only(document, "trustInfo");
  EXPECT_EQ(trustInfo.attributes, (std::map<std::string, std::string>{
                                      {"xmlns", "urn:schemas-microsoft-com:asm.v3"}}));
  // Each step must find exactly one element, so a second security or requestedPrivileges block
  // throws and fails the test.
  const XmlElement& privileges = Only(Only(trustInfo, "security"), "requestedPrivileges");
  ASSERT_EQ(privileges.ChildNames(), std::vector<std::string>{"requestedExecutionLevel"});
  // With asInvoker the program gets the rights of whoever starts it and asks for no elevation. A
  // false uiAccess keeps it from driving the windows of more privileged programs.
  EXPECT_EQ(privileges.children[0].attributes,
            (std::map<std::string, std::string>{{"level", "asInvoker"}, {"uiAccess", "false"}}));
}

TEST_F(Manifest, SupportsVistaTo10InThatOrder) {
  const XmlElement document = Document();
  const XmlElement& compatibility = Only(document, "compatibility");
  EXPECT_EQ(compatibility.attributes, (std::map<std::string, std::string>{
                                          {"xmlns", "urn:schemas-microsoft-com:compatibility.v1"}}));
  ASSERT_EQ(compatibility.ChildNames(), std::vector<std::string>{"application"});
  std::vector<std::string> ids;
  // The checks in this loop are not fatal, so one wrong entry does not hide the others: every
  // identifier still reaches the comparison below.
  for (const auto& os : compatibility.children[0].children) {
    EXPECT_EQ(os.name, "supportedOS");
    EXPECT_EQ(os.attributes.size(), 1u);
    ids.push_back(os.Attribute("Id"));
  }
  // Vectors compare element by element, so a missing, additional, repeated or reordered system
  // fails.
  EXPECT_EQ(ids, (std::vector<std::string>{
                     "{e2011457-1546-43c5-a5fe-008deee3d3f0}",    // Vista
                     "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",    // 7
                     "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",    // 8
                     "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",    // 8.1
                     "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}));  // 10
}

}  // namespace
