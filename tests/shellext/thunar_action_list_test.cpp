// SPDX-License-Identifier: GPL-3.0-or-later
// Editing Thunar's uca.xml: ours in and out, every other byte kept.
#include "shellext/registration/thunar_action_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shellext/registration/entry_texts.h"
#include "shellext/registration/registration_error.h"

namespace quavrel::shell {
namespace {

using ::testing::HasSubstr;

const std::string kForeignAction =
    "<action>\n"
    "\t<icon>utilities-terminal</icon>\n"
    "\t<name>Open Terminal &amp; more</name>\n"
    "\t<unique-id>1589446226438537-1</unique-id>\n"
    "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
    "\t<description>Example for a custom action</description>\n"
    "\t<patterns>*</patterns>\n"
    "\t<startup-notify/>\n"
    "\t<directories/>\n"
    "</action>\n";

std::string Ours() {
    return ThunarAction(EntryKind::MidiFiles, "/usr/bin/quavrel-shell") +
           ThunarAction(EntryKind::Folders, "/usr/bin/quavrel-shell");
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Lists in the forms Thunar and people write them; each must take our actions and give them back.
struct ListCase {
    const char* name;
    std::string text;
};

class ThunarList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ThunarList, AddingAndRemovingOursKeepsEverythingElse) {
    const std::string& original = GetParam().text;
    const std::string prefix = ThunarIdPrefix();

    const std::string added = WithThunarActionsAppended(WithoutThunarActions(original, prefix, "uca.xml"), Ours(), "uca.xml");
    const ThunarListLayout layout = ScanThunarActionList(added, "uca.xml");
    int ours = 0;
    for (const auto& action : layout.actions) ours += action.uniqueId.rfind(prefix, 0) == 0 ? 1 : 0;
    EXPECT_EQ(ours, 2);
    EXPECT_EQ(Count(added, kForeignAction), Count(original, kForeignAction));

    // A second registration finds ours and leaves the same text.
    const std::string again = WithThunarActionsAppended(WithoutThunarActions(added, prefix, "uca.xml"), Ours(), "uca.xml");
    EXPECT_EQ(again, added);

    const std::string removed = WithoutThunarActions(added, prefix, "uca.xml");
    if (original.find("<actions/>") == std::string::npos) {
        EXPECT_EQ(removed, original);  // byte for byte
    }
    for (const auto& action : ScanThunarActionList(removed, "uca.xml").actions) {
        EXPECT_NE(action.uniqueId.rfind(prefix, 0), 0u) << action.uniqueId;
    }
    EXPECT_EQ(Count(removed, kForeignAction), Count(original, kForeignAction));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ThunarList,
    ::testing::Values(
        // Thunar writes its declaration with "encoding" first.
        ListCase{"WrittenByThunar", "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n<actions>\n" + kForeignAction + "</actions>\n"},
        ListCase{"SystemDefaultWithDoctype",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE actions [\n  <!ELEMENT actions (action)+>\n"
                 "  <!ATTLIST name xml:lang CDATA #IMPLIED>\n  <!-- a ] and a > in a comment -->\n"
                 "  <!ENTITY x \"a > b ]\">\n]>\n\n<!--\n  <action><unique-id>" + ThunarIdPrefix() +
                     "-files</unique-id></action> in a comment is not an action\n-->\n\n<actions>\n\n  " +
                     kForeignAction + "\n</actions>\n"},
        ListCase{"Empty", "<?xml version=\"1.0\"?>\n<actions>\n</actions>\n"},
        ListCase{"SelfClosing", "<?xml version=\"1.0\"?>\n<actions/>\n"},
        ListCase{"OneLine", "<actions>" + kForeignAction.substr(0, kForeignAction.size() - 1) + "</actions>"},
        ListCase{"CdataAndByteOrderMark", "\xEF\xBB\xBF<actions>\n<action><name><![CDATA[<odd> & ]]></name></action>\n" +
                                              kForeignAction + "</actions>\n"},
        ListCase{"CrLf", "<?xml version=\"1.0\"?>\r\n<actions>\r\n" + kForeignAction + "</actions>\r\n"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(ThunarList, OursIsFoundByItsIdWhateverTheLetterCase) {
    const std::string text = "<actions>\n<action><unique-id> " + std::string("1e60487e-f8a2-43ea-94b7-cbb815199647-files") +
                             " </unique-id></action>\n" + kForeignAction + "</actions>\n";
    EXPECT_EQ(WithoutThunarActions(text, ThunarIdPrefix(), "uca.xml"), "<actions>\n" + kForeignAction + "</actions>\n");
}

TEST(ThunarList, RefusesWhatIsNotAnActionList) {
    const std::string broken[] = {
        "",
        "<actions>\n<action>\n</actions>\n",
        "<actions>\n<action></actoin>\n</actions>\n",
        "<actions>\n",
        "<menu></menu>\n",
        "<actions></actions><actions></actions>",
        "text <actions></actions>",
        "<actions><!-- never closed </actions>",
        "<actions><action name=\"unterminated></action></actions>",
    };
    for (const std::string& text : broken) {
        try {
            WithoutThunarActions(text, ThunarIdPrefix(), "/home/u/.config/Thunar/uca.xml");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const RegistrationError& error) {
            EXPECT_THAT(error.what(), HasSubstr("/home/u/.config/Thunar/uca.xml")) << text;
            EXPECT_THAT(error.what(), HasSubstr("left unchanged")) << text;
        }
    }
}

}  // namespace
}  // namespace quavrel::shell
