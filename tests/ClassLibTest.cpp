// The class-library core: text operations, components and their form files,
// the palette, streams, the application object and its message boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/AnsiString.h"
#include "classlib/Classes.h"
#include "classlib/Cp932Utf8.h"
#include "classlib/Forms.h"
#include "classlib/MessageBoxes.h"
#include "classlib/SysUtils.h"
#include "platform/Platform.h"

namespace {

// ---------------------------------------------------------------- text

TEST(AnsiStringTest, PositionsCountFromOne) {
    struct Case {
        const char* text;
        const char* sub;
        int pos;
    };
    // Pos returns a 1-based byte offset or 0. An empty needle is found at 1, while a needle longer
    // than the text, or any needle in an empty text, gives 0.
    const Case cases[] = {
        {"abcabc", "a", 1}, {"abcabc", "c", 3}, {"abcabc", "ca", 3},     {"abc", "abcd", 0},
        {"abc", "", 1},     {"", "a", 0},       {"\x83\x5C\\", "\\", 2},  // a byte search: it finds the trail byte
    };
    for (const Case& c : cases) EXPECT_EQ(AnsiString(c.text).Pos(c.sub), c.pos) << c.text << " / " << c.sub;
}

TEST(AnsiStringTest, SubStringClipsToTheString) {
    struct Case {
        int index;
        int count;
        const char* expected;
    };
    // The range from index for count bytes is clipped to 1..Length, and positions before 1 still
    // use up count. So {0, 2} covers 0 and 1 and keeps only "a", and {-1, 3} covers -1 to 1 and
    // also gives "a". The INT_MIN and INT_MAX cases expect the clipping to hold without overflow
    // in index plus count.
    const Case cases[] = {
        {1, 3, "abc"},
        {2, 2, "bc"},
        {5, 1, "e"},
        {5, 9, "e"},
        {6, 1, ""},
        {0, 2, "a"},
        {-1, 3, "a"},
        {1, 0, ""},
        {3, -1, ""},
        {1, INT_MAX, "abcde"},
        {INT_MIN, INT_MAX, ""},
        {INT_MAX, INT_MAX, ""},
    };
    const AnsiString s("abcde");
    for (const Case& c : cases)
        EXPECT_EQ(s.SubString(c.index, c.count), AnsiString(c.expected)) << c.index << "," << c.count;
    // Indexing is 1-based like Pos and SubString: s[1] is the first byte.
    EXPECT_EQ(s[1], 'a');
    EXPECT_EQ(s[5], 'e');
}

TEST(SysUtilsTest, CaseMappingLeavesDoubleByteCharactersWhole) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
    };
    // Only single-byte ASCII letters change case. The second byte of a double-byte character is
    // skipped even when it equals a letter. A half-width katakana byte such as 0xB1 counts as one
    // character, and a lead byte at the very end is left as it is.
    const Case cases[] = {
        {"abc-XYZ", "ABC-XYZ", "abc-xyz"},
        {"\x83\x5C"
         "a",
         "\x83\x5C"
         "A",
         "\x83\x5C"
         "a"},  // "ソa": the 0x5C trail byte stays
        {"\x82\x61"
         "b",
         "\x82\x61"
         "B",
         "\x82\x61"
         "b"},  // trail byte 0x61 ('a') is not upper-cased
        {"\x88\x41"
         "A",
         "\x88\x41"
         "A",
         "\x88\x41"
         "a"},  // trail byte 0x41 ('A') is not lower-cased
        {"\xB1z", "\xB1Z", "\xB1z"},  // half-width katakana is a single byte
        {"z\x82", "Z\x82", "z\x82"},  // a lead byte at the end has no trail byte
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiUpperCase(c.text), AnsiString(c.upper)) << c.text;
        EXPECT_EQ(AnsiLowerCase(c.text), AnsiString(c.lower)) << c.text;
    }
}

TEST(SysUtilsTest, TrailBytesAreJudgedFromTheStart) {
    // "a" "ソ" "\" "ソ": bytes 61 83 5C 5C 83 5C
    const AnsiString s("a\x83\x5C\\\x83\x5C");
    // The 5C at 3 follows lead byte 83 and is a trail byte. The 5C at 4 follows a completed
    // character and is a real backslash.
    const bool trail[] = {false, false, true, false, false, true};
    for (int i = 1; i <= s.Length(); ++i) EXPECT_EQ(IsTrailByte(s, i), trail[i - 1]) << i;
    EXPECT_FALSE(IsTrailByte(s, 0));
    EXPECT_FALSE(IsTrailByte(s, 7));
    // Two lead-range bytes in a row: the second is the first one's trail byte.
    EXPECT_TRUE(IsTrailByte("\x81\x81\x81", 2));
    EXPECT_FALSE(IsTrailByte("\x81\x81\x81", 3));
}

TEST(SysUtilsTest, LastDelimiterSkipsTrailBytes) {
    struct Case {
        const char* delimiters;
        const char* text;
        int pos;
    };
    // The result is the 1-based position of the last byte from the delimiter set that is not a
    // trail byte, or 0. In "C:\ソ" the final 5C belongs to ソ, so the backslash at 3 wins. With ".\"
    // the backslash at 4 comes after the dot at 2.
    const Case cases[] = {
        {"\\", "C:\\dir\\a.txt", 7},
        {"\\", "C:\\\x83\x5C", 3},  // "C:\ソ": the 0x5C of ソ is no backslash
        {"\\", "\x83\x5C", 0},
        {"\\:", "C:a.txt", 2},
        {".\\", "a.b\\c", 4},
        {"\\", "abc", 0},
        {"\\", "", 0},
        {"", "a\\b", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LastDelimiter(c.delimiters, c.text), c.pos) << c.text;
}

TEST(SysUtilsTest, IntToStrAndIntToHex) {
    EXPECT_EQ(IntToStr(0), AnsiString("0"));
    // Written as -2147483647 - 1 because 2147483648 does not fit in int, so negating that literal
    // could not produce the minimum as an int.
    EXPECT_EQ(IntToStr(-2147483647 - 1), AnsiString("-2147483648"));
    struct Case {
        int value;
        int digits;
        const char* hex;
    };
    // The digit count is a minimum width padded with zeros: 255 with 4 gives "00FF", but with 1 it
    // still gives "FF". The value -1 shows all 32 bits as eight Fs, and a count of 0 or below adds
    // no padding.
    const Case cases[] = {{0, 0, "0"},         {255, 1, "FF"},          {255, 4, "00FF"},
                          {-1, 2, "FFFFFFFF"}, {0x1A2B, 8, "00001A2B"}, {10, -3, "A"}};
    for (const Case& c : cases) EXPECT_EQ(IntToHex(c.value, c.digits), AnsiString(c.hex)) << c.value;
}

TEST(Cp932Utf8Test, ConvertsByTheTable) {
    struct Case {
        const char* cp932;
        const char* utf8;
    };
    // A byte sequence without a cp932 character becomes U+FFFD, bytes EF BF BD. A lead byte at the
    // end, or before a byte outside the trail range, yields one replacement, and the next byte is
    // read on its own. A well-formed but unassigned pair such as 85 40 yields one replacement for
    // both bytes.
    const Case cases[] = {
        {"abc\\~", "abc\\~"},  // 0x5C stays a backslash in cp932
        {"\x83\x5C", "\xE3\x82\xBD"},  // ソ
        {"\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},  // 日本
        {"\xB1", "\xEF\xBD\xB1"},  // half-width ｱ
        {"\x87\x40", "\xE2\x91\xA0"},  // ① (an extension row of cp932)
        {"a\x82", "a\xEF\xBF\xBD"},  // lead byte cut off at the end
        {"\x82\n", "\xEF\xBF\xBD\n"},  // no trail byte: the line feed survives
        {"\x85\x40", "\xEF\xBF\xBD"},  // a pair without a character
    };
    for (const Case& c : cases) EXPECT_EQ(Cp932ToUtf8(c.cp932), std::string(c.utf8)) << c.cp932;
    // The string_view with an explicit length of 3 carries the NUL along, so the conversion must
    // not stop at it.
    EXPECT_EQ(Cp932ToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp932Utf8Test, ConvertsUtf8Back) {
    struct Case {
        const char* utf8;
        const char* cp932;  // null: refused
    };
    // Utf8ToCp932 reports success by its return value. Where a character has more than one cp932
    // code, the expected choice follows the order in the comments: JIS row, then NEC row 13, then
    // the IBM extension. Text outside the BMP, characters cp932 lacks and malformed UTF-8 are all
    // refused.
    const Case cases[] = {
        {"abc\\~", "abc\\~"},
        {"\xE3\x82\xBD", "\x83\x5C"},  // ソ: trail byte 0x5C
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "\x93\xFA\x96\x7B.txt"},
        {"\xEF\xBD\xB1", "\xB1"},  // half-width ｱ
        {"\xE2\x89\x92", "\x81\xE0"},  // ≒: the JIS row before NEC row 13
        {"\xE2\x85\xA0", "\x87\x54"},  // Ⅰ: NEC row 13 before the IBM extension
        {"\xE2\x85\xB0", "\xFA\x40"},  // ⅰ: the IBM extension before the NEC copy
        {"\xF0\x9F\x98\x80", nullptr},  // outside the BMP: no cp932 code
        {"\xC3\xA9", nullptr},  // é: not in cp932
        {"\xE3\x82", nullptr},  // cut short
        {"\xC0\xAF", nullptr},  // overlong "/"
        {"\xED\xA0\x80", nullptr},  // a surrogate
        {"\xFF", nullptr},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(Utf8ToCp932(c.utf8, out), c.cp932 != nullptr) << c.utf8;
        if (c.cp932) {
            EXPECT_EQ(out, std::string(c.cp932)) << c.utf8;
        }
    }
    // Every cp932 character comes back to bytes that read as the same character.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // Bytes A0-DF lie outside the lead-byte ranges, so they are skipped.
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = Cp932ToUtf8(pair);
            // Pairs that convert to the replacement character have no cp932 character to bring
            // back.
            if (utf8.find("\xEF\xBF\xBD") != std::string::npos) continue;  // no character
            std::string back;
            ASSERT_TRUE(Utf8ToCp932(utf8, back)) << lead << " " << trail;
            // Compares UTF-8, not bytes. A duplicate code, such as an NEC copy, converts back to
            // the preferred code, which differs from the pair tried but reads as the same
            // character.
            EXPECT_EQ(Cp932ToUtf8(back), utf8);
        }
    }
}

TEST(Cp932Utf8Test, DecodesOneCodePointAtATime) {
    struct Case {
        const char* utf8;
        char32_t code;  // 0: refused
        std::size_t next;  // where the next character starts
    };
    // Here 0 marks refusal, and code is not checked for refused cases. The refused cases cover
    // each kind of malformed UTF-8: truncation, a lone continuation byte, overlong forms,
    // surrogates, code points past U+10FFFF and a byte UTF-8 never uses.
    const Case cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA9x", 0xE9, 2},
        {"\xE3\x82\xBD", 0x30BD, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        // Refused: the next character starts one byte on, so a "/" or a
        // letter after a broken lead byte is read as itself.
        {"\xE3/A", 0, 1},  // a continuation byte missing
        {"\xE3\x82", 0, 1},  // cut short
        {"\x82\xBD", 0, 1},  // a continuation byte first
        {"\xC0\xAF", 0, 1},  // overlong "/"
        {"\xE0\x80\xAF", 0, 1},  // overlong "/"
        {"\xED\xA0\x80", 0, 1},  // a surrogate
        {"\xF4\x90\x80\x80", 0, 1},  // past U+10FFFF
        {"\xFF", 0, 1},
    };
    for (const Case& c : cases) {
        std::size_t i = 0;
        char32_t code = 0;
        EXPECT_EQ(NextUtf8CodePoint(c.utf8, i, code), c.code != 0) << c.utf8;
        if (c.code != 0) {
            EXPECT_EQ(code, c.code) << c.utf8;
        }
        EXPECT_EQ(i, c.next) << c.utf8;
    }
}

// ---------------------------------------------------------------- events

struct THandlerHost : TComponent {
    using TComponent::TComponent;
    // Records every sender, so the test can see that a bound method really ran with the argument
    // passed to the event.
    void Handle(TObject* sender) { Senders.push_back(sender); }
    void Other(TObject*) {}
    std::vector<TObject*> Senders;
};

TEST(NotifyEventTest, BindsMethodsAndCallables) {
    THandlerHost host(nullptr);
    TNotifyEvent unassigned;
    EXPECT_FALSE(unassigned);
    unassigned(&host);  // does nothing

    TNotifyEvent method(&host, &THandlerHost::Handle);
    ASSERT_TRUE(method);
    method(&host);
    EXPECT_EQ(host.Senders, std::vector<TObject*>{&host});
    // Method events compare equal only when both the object and the member function match, as the
    // next two checks show from each side.
    EXPECT_EQ(method, TNotifyEvent(&host, &THandlerHost::Handle));
    EXPECT_NE(method, TNotifyEvent(&host, &THandlerHost::Other));
    THandlerHost other(nullptr);
    EXPECT_NE(method, TNotifyEvent(&other, &THandlerHost::Handle));

    int calls = 0;
    TNotifyEvent lambda = [&calls](TObject*) { ++calls; };
    TNotifyEvent copy = lambda;
    copy(nullptr);
    EXPECT_EQ(calls, 1);
    // A copy of a callable event compares equal to its source, but a separately written lambda
    // does not.
    EXPECT_EQ(copy, lambda);
    EXPECT_NE(lambda, TNotifyEvent([](TObject*) {}));
    // Assigning nullptr empties the event, after which it equals a default-constructed one.
    copy = nullptr;
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy, unassigned);
}

// ---------------------------------------------------------------- components

// Writes its name to a shared log when destroyed.
struct TProbe : TComponent {
    // Logs its name in the destructor body, so the log records the order in which components are
    // destroyed.
    TProbe(TComponent* owner, const char* name, std::vector<std::string>* log) : TComponent(owner), Log(log) {
        SetName(name);
    }
    ~TProbe() override { Log->push_back(Name().str()); }
    std::vector<std::string>* Log;
};

TEST(ComponentTest, OwnerDestroysItsComponentsLastInsertedFirst) {
    std::vector<std::string> log;
    {
        TProbe root(nullptr, "Root", &log);
        auto* a = new TProbe(&root, "A", &log);
        new TProbe(&root, "B", &log);
        new TProbe(a, "A1", &log);
        new TProbe(&root, "C", &log);
        ASSERT_EQ(root.ComponentCount(), 3);
        EXPECT_EQ(root.Components(0), a);
        // An index outside 0..ComponentCount-1 gives nullptr rather than raising.
        EXPECT_EQ(root.Components(3), nullptr);
        EXPECT_EQ(root.Components(-1), nullptr);
        // FindComponent ignores case and looks only at direct components, as the next line shows
        // for A1.
        EXPECT_EQ(root.FindComponent("b"), root.Components(1));
        EXPECT_EQ(root.FindComponent("A1"), nullptr);  // owned by A, not by Root
        delete root.Components(1);  // B leaves its owner
        EXPECT_EQ(root.ComponentCount(), 2);
    }
    // Trace: B was deleted inside the block and left Root. Leaving the block runs ~TProbe for Root
    // first, which logs "Root". The base destructor then destroys Root's components last inserted
    // first: C, then A, whose own base destructor destroys A1 after A has logged its name.
    EXPECT_EQ(log, (std::vector<std::string>{"B", "Root", "C", "A", "A1"}));
}

TEST(ComponentTest, OwnershipMovesAndRefusesCycles) {
    TComponent a(nullptr), b(nullptr);
    auto* c = new TComponent(&a);
    // Inserting into a new owner moves c away from a, so a component has one owner at a time.
    b.InsertComponent(c);
    EXPECT_EQ(c->Owner(), &b);
    EXPECT_EQ(a.ComponentCount(), 0);
    EXPECT_EQ(b.ComponentCount(), 1);
    auto* d = new TComponent(c);
    // Insertion must not close a loop in the ownership chain: b would become owned by d, which is
    // owned by c, which b owns. Both refusals leave c where it was.
    EXPECT_THROW(d->InsertComponent(&b), EComponentError);  // b owns c owns d
    EXPECT_THROW(c->InsertComponent(c), EComponentError);
    EXPECT_EQ(c->Owner(), &b);
    // RemoveComponent only detaches. c then has no owner and must be deleted by hand, and d, which
    // c owns, goes with it.
    b.RemoveComponent(c);
    EXPECT_EQ(c->Owner(), nullptr);
    delete c;
}

TEST(ComponentTest, NamesAreUniqueIdentifiers) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Button1");
    // Names are unique among an owner's components regardless of case.
    EXPECT_THROW(b->SetName("BUTTON1"), EComponentError);
    // Names must be identifiers: no leading digit, space, hyphen or double-byte character.
    for (const char* bad : {"1abc", "a b", "a-b", "\x83\x5C"}) EXPECT_THROW(b->SetName(bad), EComponentError) << bad;
    // Every refused SetName leaves the previous name, which is still empty here.
    EXPECT_EQ(b->Name(), AnsiString());
    b->SetName("_Button2");
    // Changing only the case of a component's own name is no clash with itself.
    a->SetName("button1");  // a new case of its own name
    EXPECT_EQ(a->Name(), AnsiString("button1"));
    // A component that would bring a taken name is not inserted.
    TComponent stray(nullptr);
    auto* c = new TComponent(&stray);
    c->SetName("Button1");
    EXPECT_THROW(owner.InsertComponent(c), EComponentError);
    // The clash is found before the move, so c stays with its previous owner.
    EXPECT_EQ(c->Owner(), &stray);
}

// ---------------------------------------------------------------- form files

enum TShade : unsigned char { shLight, shMedium, shDark };

class TWidget : public TComponent {
public:
    explicit TWidget(TComponent* owner) : TComponent(owner) {}
    // TWidget publishes one property of each kind the form-file code handles: a bool with a
    // setter, an enumeration, an int whose setter can raise, a string, an event and a read-only
    // int.
    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void SetEnabled(bool value) {
        FEnabled = value;
        // Counted so the round trip can tell that loading went through this setter rather than
        // writing the field directly.
        ++EnabledSets;
    }
    void SetCount(int value) {
        // Lets a value that parses correctly still fail during loading, for the "setter refuses"
        // case.
        if (value < 0) throw Exception("negative");
        FCount = value;
    }
    void Loaded() override {
        // Records whether csLoading is still set while Loaded runs. The round-trip test expects it
        // to be set here and cleared afterwards.
        LoadingInLoaded = ComponentState().Contains(csLoading);
        TComponent::Loaded();
        ++LoadedCalls;
    }

    bool FEnabled = true;
    TShade FShade = shMedium;
    int FCount = 0;
    AnsiString FCaption;
    TNotifyEvent FOnChange;
    int FVersion = 7;
    int EnabledSets = 0;
    int LoadedCalls = 0;
    bool LoadingInLoaded = false;
};

const TClassInfo& TWidget::StaticClassInfo() {
    // Built once, on the first call. Enabled and Shade carry defaults, so they are written only
    // when different. Count has none and is written even at 0. Version has no setter, so it is
    // never written and cannot be read in.
    static const TClassInfo info =
        TClassBuilder<TWidget>("TWidget", &TComponent::StaticClassInfo())
            .Property("Enabled", &TWidget::FEnabled, &TWidget::SetEnabled, true)
            .Enum("Shade", &TWidget::FShade, &TWidget::FShade, {"shLight", "shMedium", "shDark"}, shMedium)
            .Property("Count", &TWidget::FCount, &TWidget::SetCount)
            .Property("Caption", &TWidget::FCaption, &TWidget::FCaption)
            .Property("OnChange", &TWidget::FOnChange, &TWidget::FOnChange)
            .Property("Version", &TWidget::FVersion)  // read-only
            .Build();
    return info;
}

class TTestForm : public TComponent {
public:
    explicit TTestForm(TComponent* owner) : TComponent(owner) {}
    ~TTestForm() override { DestroyComponents(); }
    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void WidgetChange(TObject* sender) { Changed.push_back(sender); }
    void OtherChange(TObject*) {}
    void Loaded() override {
        TComponent::Loaded();
        ++LoadedCalls;
    }

    TWidget* Widget1 = nullptr;
    std::vector<TObject*> Changed;
    int LoadedCalls = 0;
};

const TClassInfo& TTestForm::StaticClassInfo() {
    // Publishing WidgetChange and OtherChange lets an event be written and read back by method
    // name. Field("Widget1") makes reading point Widget1 at the component of that name.
    static const TClassInfo info = TClassBuilder<TTestForm>("TTestForm", &TComponent::StaticClassInfo())
                                       .Method("WidgetChange", &TTestForm::WidgetChange)
                                       .Method("OtherChange", &TTestForm::OtherChange)
                                       .Field("Widget1", &TTestForm::Widget1)
                                       .Build();
    return info;
}

TEST(FormFileTest, DefaultsAreLeftOut) {
    TWidget widget(nullptr);
    widget.SetName("Widget1");
    // Only Count appears: Enabled and Shade hold their defaults, Caption and OnChange are empty,
    // and Version is read-only.
    EXPECT_EQ(ComponentToText(widget), AnsiString("object Widget1: TWidget\r\n  Count = 0\r\nend\r\n"));
    const std::vector<const TPropInfo*> props = TWidget::StaticClassInfo().Properties();
    ASSERT_GE(props.size(), 2u);
    // Properties inherited from TComponent come first, in front of TWidget's own.
    EXPECT_EQ(props[0]->Name, AnsiString("Name"));
    EXPECT_EQ(props[1]->Name, AnsiString("Tag"));
}

TEST(FormFileTest, RoundTripOfChangedValues) {
    TTestForm form(nullptr);
    form.SetName("Form1");
    form.SetTag(-5);
    auto* widget = new TWidget(&form);
    widget->SetName("Widget1");
    widget->FEnabled = false;
    widget->FShade = shDark;
    widget->FCount = 42;
    widget->FCaption = AnsiString("it's\r\n\x83\x5C");
    widget->FOnChange = TNotifyEvent(&form, &TTestForm::WidgetChange);
    widget->FVersion = 9;  // read-only: never written
    auto* unnamed = new TWidget(&form);
    unnamed->FCount = 1;

    const AnsiString text = ComponentToText(form);
    // Caption encoding, traced: the quote in it's is doubled inside quotes, CR and LF become
    // #13#10, byte 83 is written as #131, and its trail byte 5C is written in quotes as a
    // backslash. The unnamed widget is written as "object TWidget", without a name.
    EXPECT_EQ(text, AnsiString("object Form1: TTestForm\r\n"
                               "  Tag = -5\r\n"
                               "  object Widget1: TWidget\r\n"
                               "    Enabled = False\r\n"
                               "    Shade = shDark\r\n"
                               "    Count = 42\r\n"
                               "    Caption = 'it''s'#13#10#131'\\'\r\n"
                               "    OnChange = WidgetChange\r\n"
                               "  end\r\n"
                               "  object TWidget\r\n"
                               "    Count = 1\r\n"
                               "  end\r\n"
                               "end\r\n"));

    // Reading with no root creates components by class name, so both classes are registered first.
    RegisterClass(TTestForm::StaticClassInfo());
    RegisterClass(TWidget::StaticClassInfo());
    TComponent owner(nullptr);
    // With a null root, TextToComponent makes a new TTestForm and gives it to owner.
    auto* read = dynamic_cast<TTestForm*>(TextToComponent(text, nullptr, &owner));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Owner(), &owner);
    EXPECT_EQ(read->Name(), AnsiString("Form1"));
    EXPECT_EQ(read->Tag(), -5);
    ASSERT_EQ(read->ComponentCount(), 2);
    TWidget* w = read->Widget1;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, read->Components(0));
    EXPECT_FALSE(w->FEnabled);
    // Loading set Enabled exactly once, through SetEnabled.
    EXPECT_EQ(w->EnabledSets, 1);  // through the setter
    EXPECT_EQ(w->FShade, shDark);
    EXPECT_EQ(w->FCount, 42);
    EXPECT_EQ(w->FCaption, widget->FCaption);
    // Version was never written, so the new widget keeps its constructor value 7 rather than 9.
    EXPECT_EQ(w->FVersion, 7);
    // OnChange was written as a method name and is now bound to the new form's WidgetChange.
    w->FOnChange(w);
    EXPECT_EQ(read->Changed, std::vector<TObject*>{w});
    // Writing the loaded form again gives the same text, byte for byte.
    EXPECT_EQ(ComponentToText(*read), text);
    for (TComponent* c : {static_cast<TComponent*>(read), read->Components(0), read->Components(1)})
        EXPECT_FALSE(c->ComponentState().Contains(csLoading));
    EXPECT_EQ(read->LoadedCalls, 1);
    EXPECT_EQ(w->LoadedCalls, 1);
    EXPECT_TRUE(w->LoadingInLoaded);
}

TEST(FormFileTest, ReadsIntoAGivenRootAndItsOwnComponents) {
    TTestForm form(nullptr);
    auto* own = new TWidget(&form);
    own->SetName("Widget1");
    // Line breaks, case, hex numbers and strings split with "+" are read as well.
    TextToComponent(
        "OBJECT Main : TTestForm\n Tag = $10\n object Widget1: TWidget\n"
        "  caption = 'ab' +\n    #$41'c'\n  shade = SHLIGHT\n end\nEND trailing",
        &form);
    // Reading into an existing root replaces its name, and the hex value $10 becomes 16.
    EXPECT_EQ(form.Name(), AnsiString("Main"));
    EXPECT_EQ(form.Tag(), 16);
    ASSERT_EQ(form.ComponentCount(), 1);  // read into, not made twice
    EXPECT_EQ(form.Widget1, own);
    // In 'ab' + #$41'c', the + joins pieces across a line break, #$41 is a character code in hex,
    // and a quoted piece may follow a code directly.
    EXPECT_EQ(own->FCaption, AnsiString("abAc"));
    EXPECT_EQ(own->FShade, shLight);
    EXPECT_EQ(own->LoadedCalls, 1);
}

TEST(FormFileTest, BadTextRaisesAndRemovesWhatItMade) {
    RegisterClass(TWidget::StaticClassInfo());
    RegisterClass(TTestForm::StaticClassInfo());
    struct Case {
        const char* text;
        const char* why;
    };
    // Every malformed text must raise EReadError, whatever the fault: bad lexing, an unknown name,
    // a refused value or a broken structure.
    const Case cases[] = {
        {"object F: TTestForm\n object W: TWidget\n  Colour = 1\n end\nend", "unknown property"},
        {"object F: TTestForm\n object W: TWidget\n  Enabled = Yes\n end\nend", "bad bool"},
        {"object F: TTestForm\n object W: TWidget\n  Shade = shPurple\n end\nend", "unknown enumerator"},
        {"object F: TTestForm\n object W: TWidget\n  Count = 2147483648\n end\nend", "int out of range"},
        {"object F: TTestForm\n object W: TWidget\n  Count = 12ab\n end\nend", "not a number"},
        {"object F: TTestForm\n object W: TWidget\n  Count = -1\n end\nend", "setter refuses"},
        {"object F: TTestForm\n object W: TWidget\n  Count = 'x'\n end\nend", "string for int"},
        {"object F: TTestForm\n object W: TWidget\n  Caption = 'abc\n end\nend", "unterminated string"},
        {"object F: TTestForm\n object W: TWidget\n  Caption = #256\n end\nend", "char code"},
        {"object F: TTestForm\n object W: TWidget\n  Version = 3\n end\nend", "read-only"},
        {"object F: TTestForm\n object W: TWidget\n  OnChange = Nowhere\n end\nend", "no such method"},
        {"object F: TTestForm\n object W: TWidget\n  Count 3\n end\nend", "no equals"},
        {"object F: TTestForm\n object W: TWidget\n  Count = 3\n", "missing end"},
        {"object F: TTestForm\n object W: TWidget\n  Count = 3 ;\n end\nend", "stray byte"},
        {"object F: TTestForm\n object W: TWidget\n end\n object W: TWidget\n end\nend", "duplicate name"},
        {"object F: TTestForm\n object Widget1: TTestForm\n end\nend", "field of another class"},
        {"object F: TWidget\nend", "root of another class"},
        {"objekt F: TTestForm\nend", "no object keyword"},
        {"", "empty"},
    };
    for (const Case& c : cases) {
        TTestForm form(nullptr);
        EXPECT_THROW(TextToComponent(c.text, &form), EReadError) << c.why;
        // After each failure the form is back to its starting state: no components left from the
        // partial read, the Widget1 field reset and csLoading cleared.
        EXPECT_EQ(form.ComponentCount(), 0) << c.why;
        EXPECT_EQ(form.Widget1, nullptr) << c.why;
        EXPECT_FALSE(form.ComponentState().Contains(csLoading)) << c.why;
    }
}

TEST(FormFileTest, ErrorsNameTheLine) {
    TTestForm form(nullptr);
    try {
        TextToComponent("object F: TTestForm\n\n  Tag = x\nend", &form);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().Pos(" 3 "), 0) << e.Message().c_str();
    }
}

TEST(FormFileTest, UnknownClassesAndDeepNestingAreRefused) {
    RegisterClass(TWidget::StaticClassInfo());
    TTestForm form(nullptr);
    // An unregistered class name raises EClassNotFound rather than EReadError.
    EXPECT_THROW(TextToComponent("object F: TTestForm\n object X: TNoSuchClass\n end\nend", &form), EClassNotFound);
    std::string deep = "object F: TTestForm\n";
    // Builds 100000 nested object lines with no end. The expected result is EReadError, with
    // nothing left in the form.
    for (int i = 0; i < 100000; ++i) deep += "object TWidget\n";
    EXPECT_THROW(TextToComponent(AnsiString(deep), &form), EReadError);
    EXPECT_EQ(form.ComponentCount(), 0);
}

TEST(FormFileTest, ClassesOfPublishedFieldsNeedNoRegistration) {
    // TFieldOnly is registered nowhere; the form's field names its class.
    struct TFieldOnly : TComponent {
        using TComponent::TComponent;
        static const TClassInfo& StaticClassInfo() {
            static const TClassInfo info =
                TClassBuilder<TFieldOnly>("TFieldOnly", &TComponent::StaticClassInfo()).Build();
            return info;
        }
        const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    };
    struct THolder : TComponent {
        using TComponent::TComponent;
        static const TClassInfo& StaticClassInfo() {
            static const TClassInfo info =
                TClassBuilder<THolder>("THolder", &TComponent::StaticClassInfo()).Field("Part", &THolder::Part).Build();
            return info;
        }
        const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
        TFieldOnly* Part = nullptr;
    };
    THolder holder(nullptr);
    // Part's class is known from the field's declared type, so TFieldOnly is created without any
    // RegisterClass call.
    TextToComponent("object H: THolder\n object Part: TFieldOnly\n end\nend", &holder);
    ASSERT_NE(holder.Part, nullptr);
    EXPECT_EQ(holder.Part->Owner(), &holder);
}

TEST(FormFileTest, EventsOutsideTheRootsMethodsCannotBeWritten) {
    TTestForm form(nullptr);
    auto* widget = new TWidget(&form);
    widget->SetName("W");
    widget->FOnChange = [](TObject*) {};
    // An event can be written only as the name of one of the root's published methods. A lambda
    // has no such name, and a method of another object is not the root's.
    EXPECT_THROW(ComponentToText(form), EWriteError);
    THandlerHost stranger(nullptr);
    widget->FOnChange = TNotifyEvent(&stranger, &THandlerHost::Handle);
    EXPECT_THROW(ComponentToText(form), EWriteError);
}

TEST(FormFileTest, StreamsKeepTheirPositions) {
    TTestForm form(nullptr);
    form.SetName("F");
    TMemoryStream stream;
    stream.WriteBuffer("xx", 2);
    // Writing starts at the stream's current position, after "xx".
    WriteComponentText(stream, form);
    const int end = stream.Position();
    stream.WriteBuffer("tail", 4);
    stream.SetPosition(2);
    TTestForm read(nullptr);
    ReadComponentText(stream, &read);
    EXPECT_EQ(read.Name(), AnsiString("F"));
    // Reading stops right after the word end. The position is two bytes short of where writing
    // ended, those two bytes being the CR LF written after it.
    EXPECT_EQ(stream.Position(), end - 2);  // just after "end", before its line end
}

// ---------------------------------------------------------------- palette

TEST(PaletteTest, RegisterComponentsFillsPages) {
    RegisterComponents("TestPage", {&TWidget::StaticClassInfo()});
    TComponentClass classes[] = {&TTestForm::StaticClassInfo(), &TWidget::StaticClassInfo()};
    // TWidget is already on TestPage, so only TTestForm is added. A page lists its classes in the
    // order they were first registered.
    RegisterComponents("TestPage", classes);
    RegisterComponents("TestPage2", {&TWidget::StaticClassInfo()});
    EXPECT_EQ(PaletteClassNames("TestPage"), (std::vector<AnsiString>{"TWidget", "TTestForm"}));
    EXPECT_EQ(PaletteClassNames("TestPage2"), std::vector<AnsiString>{"TWidget"});
    EXPECT_TRUE(PaletteClassNames("NoSuchPage").empty());
    const std::vector<AnsiString> pages = PalettePages();
    EXPECT_NE(std::find(pages.begin(), pages.end(), AnsiString("TestPage")), pages.end());
    // GetClass matches names without regard to case and returns nullptr for unknown names, while
    // FindClass raises EClassNotFound.
    EXPECT_EQ(GetClass("twidget"), &TWidget::StaticClassInfo());
    EXPECT_EQ(&FindClass("TTestForm"), &TTestForm::StaticClassInfo());
    EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
    EXPECT_THROW(FindClass("TNoSuchClass"), EClassNotFound);
}

TEST(PaletteTest, ConflictsRegisterNothing) {
    RegisterClass(TWidget::StaticClassInfo());
    // A second TClassInfo under an already registered name conflicts with the registered one.
    static const TClassInfo impostor = TClassBuilder<TWidget>("TWidget", &TComponent::StaticClassInfo()).Build();
    static const TClassInfo fresh = TClassBuilder<TWidget>("TFreshWidget", &TComponent::StaticClassInfo()).Build();
    TComponentClass withImpostor[] = {&fresh, &impostor};
    // Registration is all or nothing: the conflict, or a null entry, raises before fresh is
    // registered or the page is made.
    EXPECT_THROW(RegisterComponents("Conflicts", withImpostor), EComponentError);
    TComponentClass withNull[] = {&fresh, nullptr};
    EXPECT_THROW(RegisterComponents("Conflicts", withNull), EComponentError);
    EXPECT_EQ(GetClass("TFreshWidget"), nullptr);
    EXPECT_TRUE(PaletteClassNames("Conflicts").empty());
    EXPECT_THROW(RegisterClass(impostor), EComponentError);
}

// ---------------------------------------------------------------- streams

class TTempDir {
public:
    TTempDir() {
        static int counter = 0;
        FPath = std::filesystem::temp_directory_path() /
                ("classlibtest-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(FPath);
    }
    ~TTempDir() {
        std::error_code ignored;
        // The error_code overload of remove_all does not throw, so a cleanup failure cannot escape
        // the destructor.
        std::filesystem::remove_all(FPath, ignored);
    }
    AnsiString File(const char* name) const { return AnsiString((FPath / name).string()); }

private:
    std::filesystem::path FPath;
};

std::string ReadAll(TStream& s) {
    // Reads the whole stream from position 0 and leaves the position at its end.
    std::string out(std::size_t(s.Size()), '\0');
    s.SetPosition(0);
    s.ReadBuffer(out.data(), static_cast<int>(out.size()));
    return out;
}

TEST(FileStreamTest, MissingFilesAndBadModesRaise) {
    TTempDir dir;
    EXPECT_THROW(TFileStream(dir.File("missing.bin"), fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(dir.File("missing.bin"), fmOpenReadWrite | fmShareDenyWrite), EFOpenError);
    EXPECT_THROW(TFileStream(dir.File("no-dir/new.bin"), fmCreate), EFCreateError);
    TFileStream(dir.File("x.bin"), fmCreate);
    // These mode words are expected to be refused at open, even though x.bin exists.
    for (unsigned short mode : {0x0003, 0x0050, 0x0120})
        EXPECT_THROW(TFileStream(dir.File("x.bin"), mode), EFOpenError) << mode;
    // A name with an embedded NUL is refused rather than cut at the NUL, which would open x.bin.
    EXPECT_THROW(TFileStream(AnsiString(std::string("x.bin\0.txt", 10)), fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream("", fmCreate), EFCreateError);
    try {
        TFileStream(dir.File("missing.bin"), fmOpenRead);
    } catch (const EFOpenError& e) {
        // The error message names the file.
        EXPECT_NE(e.Message().Pos("missing.bin"), 0);
    }
}

TEST(FileStreamTest, WritesReadsSeeksAndSizes) {
    TTempDir dir;
    const AnsiString name = dir.File("data.bin");
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("hello world", 11);
        EXPECT_EQ(f.Size(), 11);
        EXPECT_EQ(f.Seek(-5, soFromEnd), 6);
        // Seek returns the new position, or -1 for a target before the start, an unknown origin
        // such as 7, or a move past the int range. Failed seeks leave the position at 6.
        EXPECT_EQ(f.Seek(-1, soFromBeginning), -1);
        EXPECT_EQ(f.Position(), 6);
        EXPECT_EQ(f.Seek(3, 7), -1);
        EXPECT_EQ(f.Seek(INT_MAX, soFromCurrent), -1);
        f.SetPosition(15);
        // Writing at 15 when the size is 11 extends the file and fills bytes 11 through 14 with
        // zeros.
        f.WriteBuffer("!", 1);  // the gap reads as zero bytes
        EXPECT_EQ(f.Size(), 16);
        // Shrinking below the position pulls it back to the new end. Growing keeps it and
        // zero-fills, which gives "hello" and three NULs.
        f.SetSize(5);
        EXPECT_EQ(f.Position(), 5);
        f.SetPosition(2);
        f.SetSize(8);
        EXPECT_EQ(f.Position(), 2);
        EXPECT_EQ(ReadAll(f), std::string("hello\0\0\0", 8));
    }
    TFileStream r(name, fmOpenRead | fmShareDenyWrite);
    char buffer[16] = {};
    // Read returns how many bytes it got, and 0 at the end or for a negative count. ReadBuffer
    // raises when it cannot fill the whole request.
    EXPECT_EQ(r.Read(buffer, 16), 8);
    EXPECT_EQ(r.Read(buffer, 16), 0);
    EXPECT_EQ(r.Read(buffer, -1), 0);
    EXPECT_THROW(r.ReadBuffer(buffer, 1), EReadError);
    EXPECT_THROW(r.WriteBuffer("x", 1), EWriteError);  // opened for reading only
    EXPECT_EQ(r.FileName(), name);
}

TEST(FileStreamTest, ShareModesHoldBetweenHandles) {
    TTempDir dir;
    const AnsiString name = dir.File("shared.bin");
    TFileStream(name, fmCreate).WriteBuffer("abc", 3);
    struct Case {
        unsigned short first;
        unsigned short second;
        bool secondOpens;
    };
    // Each case opens the first handle, then tries the second. The second is refused when the
    // first's share mode denies the access it asks for, as with write access after
    // fmShareDenyWrite, or any access after fmShareExclusive.
    const Case cases[] = {
        {fmOpenReadWrite | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyWrite, false},
        {fmOpenReadWrite | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},
        {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
        {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyNone, false},
        {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyWrite, false},
        {fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
    };
    for (const Case& c : cases) {
        TFileStream first(name, c.first);
        if (c.secondOpens)
            EXPECT_NO_THROW(TFileStream(name, c.second)) << c.first << " " << c.second;
        else
            EXPECT_THROW(TFileStream(name, c.second), EFOpenError) << c.first << " " << c.second;
    }
    TFileStream holder(name, fmOpenReadWrite | fmShareDenyWrite);
    // Creating over a file held with fmShareDenyWrite raises EFCreateError.
    EXPECT_THROW(TFileStream(name, fmCreate), EFCreateError);
    EXPECT_EQ(holder.Size(), 3);  // the failed create emptied nothing
}

TEST(MemoryStreamTest, ReadsWritesSeeksAndSizes) {
    TMemoryStream m;
    // An empty memory stream has no block at all.
    EXPECT_EQ(m.Memory(), nullptr);
    EXPECT_EQ(m.Write("abcdef", 6), 6);
    EXPECT_EQ(m.Seek(-2, soFromCurrent), 4);
    char two[2];
    // Asking for 5 bytes with 2 left gets 2.
    EXPECT_EQ(m.Read(two, 5), 2);
    EXPECT_EQ(std::string(two, 2), "ef");
    EXPECT_EQ(m.Seek(-1, soFromBeginning), -1);
    EXPECT_EQ(m.Seek(1, 9), -1);
    EXPECT_EQ(m.Position(), 6);
    m.SetPosition(8);
    // Position 8 lies past the size of 6, so writing there zero-fills bytes 6 and 7.
    m.WriteBuffer("z", 1);
    EXPECT_EQ(std::string(static_cast<const char*>(m.Memory()), 9), std::string("abcdef\0\0z", 9));
    m.SetSize(3);
    EXPECT_EQ(m.Position(), 3);
    m.SetPosition(1);
    m.SetSize(10);
    EXPECT_EQ(m.Position(), 1);
    EXPECT_THROW(m.SetSize(-1), EStreamError);
    // Its own bytes may be written into it, even when that moves them.
    m.SetSize(3);
    m.SetPosition(3);
    // Each pass appends the whole buffer to its own end from a pointer into that buffer, doubling
    // the size: 3, 6, 12 and so on up to 3 << 10 = 3072, whose last three bytes are the first
    // "abc".
    for (int i = 0; i < 10; ++i) m.WriteBuffer(m.Memory(), m.Size());
    EXPECT_EQ(m.Size(), 3 << 10);
    EXPECT_EQ(std::string(static_cast<const char*>(m.Memory()) + 3069, 3), "abc");
    m.Clear();
    EXPECT_EQ(m.Size(), 0);
    EXPECT_EQ(m.Position(), 0);
}

TEST(MemoryStreamTest, RefusesToReachTwoGigabytes) {
    TMemoryStream m;
    // Seeking to INT_MAX is allowed, but writing one byte there would make the size 2^31, which
    // does not fit in int. So Write returns 0 without allocating.
    EXPECT_EQ(m.Seek(INT_MAX, soFromBeginning), INT_MAX);
    EXPECT_EQ(m.Write("x", 1), 0);  // nothing allocated
    EXPECT_EQ(m.Size(), 0);
    // INT_MAX + 1 overflows the position, so the seek fails.
    EXPECT_EQ(m.Seek(1, soFromCurrent), -1);
    EXPECT_THROW(m.WriteBuffer("x", 1), EWriteError);
}

TEST(MemoryStreamTest, LoadsAndSavesStreamsAndFiles) {
    TTempDir dir;
    TMemoryStream m;
    m.WriteBuffer("\x83\x5C data", 7);
    m.SaveToFile(dir.File("m.bin"));
    TMemoryStream loaded;
    loaded.WriteBuffer("old", 3);
    // LoadFromFile replaces the old contents entirely and rewinds to 0.
    loaded.LoadFromFile(dir.File("m.bin"));
    EXPECT_EQ(loaded.Position(), 0);
    EXPECT_EQ(ReadAll(loaded), std::string("\x83\x5C data", 7));
    EXPECT_THROW(loaded.LoadFromFile(dir.File("missing.bin")), EFOpenError);
    EXPECT_EQ(ReadAll(loaded), std::string("\x83\x5C data", 7));  // kept on failure

    TMemoryStream target;
    target.WriteBuffer(">", 1);
    // SaveToStream writes at the target's current position, after the ">", and copies all of m
    // although m's position is at its end.
    m.SaveToStream(target);
    EXPECT_EQ(ReadAll(target), std::string(">\x83\x5C data", 8));
    TMemoryStream copy;
    // LoadFromStream likewise takes the whole source from its start, although ReadAll left target
    // at its end.
    copy.LoadFromStream(target);
    EXPECT_EQ(ReadAll(copy), ReadAll(target));
}

// A stream that ends early, for the failure paths.
class TShortStream : public TMemoryStream {
public:
    // Hands out at most 2 bytes per Read, so any caller that needs more from one call sees a short
    // read.
    int Read(void* buffer, int count) override { return TMemoryStream::Read(buffer, count > 2 ? 2 : count); }
};

TEST(StreamTest, CopyFromMovesExactlyOrRaises) {
    TMemoryStream source;
    source.WriteBuffer("0123456789", 10);
    TMemoryStream target;
    EXPECT_EQ(target.CopyFrom(source, 0), 10);  // 0: the whole source from its start
    EXPECT_EQ(ReadAll(target), "0123456789");
    source.SetPosition(7);
    target.SetSize(0);
    // A nonzero count copies from the source's current position, here bytes 7 to 9, and returns
    // the count.
    EXPECT_EQ(target.CopyFrom(source, 3), 3);
    EXPECT_EQ(ReadAll(target), "789");
    // Getting fewer bytes than asked, or passing a negative count, raises EReadError rather than
    // copying part.
    EXPECT_THROW(target.CopyFrom(source, 1), EReadError);  // source at its end
    EXPECT_THROW(target.CopyFrom(source, -1), EReadError);

    TShortStream shorty;
    shorty.WriteBuffer("abcdef", 6);
    shorty.SetPosition(0);
    // CopyFrom must not take the 2-byte short reads as success.
    EXPECT_THROW(target.CopyFrom(shorty, 6), EReadError);
    TMemoryStream loaded;
    EXPECT_THROW(loaded.LoadFromStream(shorty), EReadError);
    // A failed load leaves the stream empty.
    EXPECT_EQ(loaded.Size(), 0);
}

// ---------------------------------------------------------------- message boxes

TEST(MessageBoxTest, DefaultAnswerFollowsGroupAndDefaultButton) {
    struct Case {
        int flags;
        int answer;
    };
    // The low four bits choose the button group, and 0x100 or 0x200 makes the second or third
    // button the default. So 0x103 gives the middle of yes, no, cancel: IDNO. A default the group
    // lacks falls back to the first button (0x201 gives IDOK), and an unknown group such as 0x00F
    // gives IDOK. Bits 0x030 are ignored, so 0x134 still gives IDNO.
    const Case cases[] = {
        {0x000, plat::IDOK},      {0x001, plat::IDOK},     {0x101, plat::IDCANCEL}, {0x201, plat::IDOK},
        {0x002, 3 /*abort*/},     {0x102, 4 /*retry*/},    {0x202, 5 /*ignore*/},   {0x003, plat::IDYES},
        {0x103, plat::IDNO},      {0x203, plat::IDCANCEL}, {0x004, plat::IDYES},    {0x104, plat::IDNO},
        {0x005, 4 /*retry*/},     {0x105, plat::IDCANCEL}, {0x006, plat::IDCANCEL}, {0x106, 10 /*try again*/},
        {0x206, 11 /*continue*/}, {0x00F, plat::IDOK},     {0x030, plat::IDOK},     {0x134, plat::IDNO},
        {0x300, plat::IDOK},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultAnswer(c.flags), c.answer) << std::hex << c.flags;
}

TEST(MessageBoxTest, ScriptedBoxesRecordAndAnswer) {
    // Answers come from the script in order. Once it runs out, DefaultAnswer decides, so 0x104
    // gives IDNO. Every box is recorded with its text, caption and flags.
    TScriptedMessageBoxes boxes({plat::IDCANCEL, 42});
    EXPECT_EQ(boxes.Show(nullptr, "a", "A", 0x1), plat::IDCANCEL);
    EXPECT_EQ(boxes.Show(nullptr, "b", "B", 0x4), 42);
    EXPECT_EQ(boxes.Show(nullptr, "c", "C", 0x104), plat::IDNO);  // script used up
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[2].Text, AnsiString("c"));
    EXPECT_EQ(boxes.Boxes()[2].Caption, AnsiString("C"));
    EXPECT_EQ(boxes.Boxes()[2].Flags, 0x104);
    boxes.Clear();
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(MessageBoxTest, ConsoleBoxesWriteUtf8) {
    std::ostringstream out;
    TConsoleMessageBoxes console(out);
    // "エラー" / "ソ\n確認" in cp932
    EXPECT_EQ(console.Show(nullptr, "\x83\x5C\n\x8A\x6D\x94\x46", "\x83\x47\x83\x89\x81\x5B", 0x101), plat::IDCANCEL);
    EXPECT_EQ(out.str(), "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC: \xE3\x82\xBD\n\xE7\xA2\xBA\xE8\xAA\x8D\n");
}

// ---------------------------------------------------------------- application

// Captures the global application's boxes for one test.
class ApplicationTest : public ::testing::Test {
protected:
    // TheGuiLayerPlugsIn installs a GUI that lives on its own stack, so the global GUI layer is
    // reset after every test.
    void TearDown() override { SetApplicationGui(nullptr); }
    // Routes the global application's boxes to a script whose first answer is IDCANCEL. A capture
    // puts back the previous back end when it is destroyed.
    TMessageBoxCapture Boxes{{plat::IDCANCEL}};
};

TEST_F(ApplicationTest, MessageBoxesGoThroughTheBackEnd) {
    EXPECT_EQ(Application->MessageBox("text", "caption", 0x101), plat::IDCANCEL);
    // The title belongs to the global Application, which every test shares, so it is put back.
    const AnsiString saved = Application->Title();
    Application->SetTitle("Kavrenta Test");
    // ShowException uses the message as text, the application title as caption, and MB_OK |
    // MB_ICONSTOP as flags.
    Application->ShowException(Exception("\x83\x5C failed"));
    Application->SetTitle(saved);
    ASSERT_EQ(Boxes.Boxes().size(), 2u);
    EXPECT_EQ(Boxes.Boxes()[0].Text, AnsiString("text"));
    EXPECT_EQ(Boxes.Boxes()[0].Flags, 0x101);
    EXPECT_EQ(Boxes.Boxes()[1].Text, AnsiString("\x83\x5C failed"));
    EXPECT_EQ(Boxes.Boxes()[1].Caption, AnsiString("Kavrenta Test"));
    EXPECT_EQ(Boxes.Boxes()[1].Flags, int(plat::MB_OK | plat::MB_ICONSTOP));
    EXPECT_EQ(&Application->MessageBoxBackend(), &Boxes.Script());
    TApplication* pointer = Application;
    // Application refers to the same object that TheApplication returns.
    EXPECT_EQ(pointer, &TheApplication());
}

TEST_F(ApplicationTest, CapturesNestAndPutBackWhatTheyFound) {
    {
        TMessageBoxCapture inner({plat::IDYES});
        EXPECT_EQ(Application->MessageBox("inner", "c", 0x4), plat::IDYES);
        EXPECT_EQ(inner.Boxes().size(), 1u);
    }
    // The inner capture put the outer one's back end back when it ended, and the inner box was
    // recorded only by the inner capture.
    EXPECT_EQ(&Application->MessageBoxBackend(), &Boxes.Script());
    EXPECT_EQ(Application->MessageBox("outer", "c", 0x101), plat::IDCANCEL);
    ASSERT_EQ(Boxes.Boxes().size(), 1u);
    EXPECT_EQ(Boxes.Boxes()[0].Text, AnsiString("outer"));
}

TEST_F(ApplicationTest, CreateFormMakesTheFirstFormMain) {
    TApplication app;
    TTestForm* first = nullptr;
    TTestForm* second = nullptr;
    // CreateForm makes a form owned by the application and stores it in the given pointer. Only
    // the first form becomes MainForm.
    app.CreateForm(first);
    app.CreateForm(second);
    EXPECT_EQ(first->Owner(), &app);
    EXPECT_EQ(app.MainForm(), first);
    EXPECT_EQ(app.ComponentCount(), 2);
    app.Run();  // no GUI: returns at once
    delete first;
    // Deleting the main form clears MainForm instead of leaving it pointing at the deleted form.
    EXPECT_EQ(app.MainForm(), nullptr);
}

// Records what the application asks of its GUI layer.
class TRecordingGui : public TApplicationGui {
public:
    void Initialize(TApplication& app) override {
        Calls.push_back("Initialize");
        // Sets the handle to this object, so the test can check that Initialize reached the GUI.
        app.SetHandle(this);
    }
    void TitleChanged(TApplication& app) override { Calls.push_back("Title " + app.Title().str()); }
    void Run(TApplication&) override { Calls.push_back("Run"); }
    void Terminate(TApplication&) override { Calls.push_back("Terminate"); }
    int MessageBox(TApplication&, const AnsiString& text, const AnsiString&, int) override {
        Calls.push_back("Box " + text.str());
        // The test sets Answer itself; a value of -1 makes the application fall back to its
        // default back end.
        return Answer;
    }
    std::vector<std::string> Calls;
    int Answer = -1;
};

TEST_F(ApplicationTest, TheGuiLayerPlugsIn) {
    TRecordingGui gui;
    SetApplicationGui(&gui);
    TApplication app;
    app.Initialize();
    // A second Initialize is not passed on: the expected calls list Initialize only once.
    app.Initialize();
    app.SetTitle("T");
    app.Run();
    EXPECT_EQ(app.Handle(), &gui);
    // Without a back end of its own the application asks the GUI, and takes
    // the default back end's box when the GUI answers -1.
    gui.Answer = 77;
    EXPECT_EQ(app.MessageBox("shown by the GUI", "c", 0), 77);
    TScriptedMessageBoxes own;
    app.SetMessageBoxBackend(&own);
    // With a back end of its own, the application does not ask the GUI. The empty script falls
    // back to DefaultAnswer, which is IDYES for 0x4.
    EXPECT_EQ(app.MessageBox("scripted", "c", 0x4), plat::IDYES);
    app.Terminate();
    EXPECT_TRUE(app.Terminated());
    app.Run();  // terminated: no second loop
    EXPECT_EQ(gui.Calls,
              (std::vector<std::string>{"Initialize", "Title T", "Run", "Box shown by the GUI", "Terminate"}));
    EXPECT_EQ(own.Boxes().size(), 1u);
}

}  // namespace
