#include "import/xml/RVXmlTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "import/xml/XmlTestFiles.h"

namespace {

struct ParsedFile {
  XmlScratchFolder folder;
  CRVXmlTree tree;
  bool ok = false;
  explicit ParsedFile(const std::string& text) { ok = tree.Parse(folder.Write("t.xml", text)); }
};

TEST(XmlTree, BuildsElementsAttributesAndLinks) {
  ParsedFile f("<?xml version=\"1.0\"?><r k=\"1\" m=\"two\"><a/><b x=\"&lt;y&gt;\">t</b><c/></r>");
  ASSERT_TRUE(f.ok);
  CRVXmlElement* root = f.tree.GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), "r");
  EXPECT_EQ(root->GetParent(), nullptr);
  EXPECT_EQ(root->GetChildCount(), 3);
  CRVXmlElement* a = root->GetFirstChild();
  CRVXmlElement* b = a->GetNextSibling();
  CRVXmlElement* c = b->GetNextSibling();
  EXPECT_EQ(a->GetName(), "a");
  EXPECT_EQ(b->GetName(), "b");
  EXPECT_EQ(c, root->GetLastChild());
  EXPECT_EQ(c->GetNextSibling(), nullptr);
  EXPECT_EQ(c->GetPrevSibling(), b);
  EXPECT_EQ(a->GetPrevSibling(), nullptr);
  EXPECT_EQ(b->GetParent(), root);
  EXPECT_EQ(b->GetText(), "t");
  // Attributes in document order, values decoded by the parser.
  CRVXmlAttribute* k = root->GetFirstAttribute();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->GetName(), "k");
  EXPECT_EQ(k->GetNextAttribute()->GetName(), "m");
  EXPECT_EQ(k->GetNextAttribute(), root->GetLastAttribute());
  EXPECT_EQ(root->GetLastAttribute()->GetPrevAttribute(), k);
  std::string value;
  EXPECT_TRUE(b->GetAttribute("x", value));
  EXPECT_EQ(value, "<y>");
  // Four elements and three attributes, each once.
  EXPECT_EQ(f.tree.GetNodeCount(), 7U);
}

TEST(XmlTree, MissingAttributeLeavesTheOutputAlone) {
  ParsedFile f("<r K=\"1\"/>");
  ASSERT_TRUE(f.ok);
  std::string value = "kept";
  EXPECT_FALSE(f.tree.GetRoot()->GetAttribute("k", value));
  EXPECT_EQ(value, "kept");
  EXPECT_FALSE(f.tree.GetRoot()->GetAttribute("", value));
  EXPECT_EQ(value, "kept");
}

TEST(XmlTree, TextKeepsEveryPieceAndItsWhitespace) {
  ParsedFile f("<a> x <b/> y </a>");
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.tree.GetRoot()->GetChildCount(), 1);
  EXPECT_EQ(f.tree.GetRoot()->GetText(), " x  y ");
  EXPECT_EQ(f.tree.GetRoot()->GetFirstChild()->GetText(), "");
}

TEST(XmlTree, LayoutWhitespaceBesideChildrenIsDroppedAndALeafKeepsItsOwn) {
  ParsedFile f("<a>\n  <b>t</b>\n\t<c> </c>\r\n  <d>\n    <e/>\n  </d>\n</a>");
  ASSERT_TRUE(f.ok);
  const CRVXmlElement* root = f.tree.GetRoot();
  EXPECT_EQ(root->GetText(), "");
  EXPECT_EQ(root->GetFirstChild()->GetText(), "t");
  EXPECT_EQ(root->GetFirstChild()->GetNextSibling()->GetText(), " ");
  EXPECT_EQ(root->GetLastChild()->GetText(), "");
}

TEST(XmlTree, EscapesInDecodedTextAreReplacedOnceMore) {
  struct Case {
    const char* content;
    const char* text;
  };
  const Case cases[] = {
      {"&amp;quot;", "\""},
      {"&quot;", "\""},
      {"&amp;#xd;", "\n"},
      {"a&amp;lt;b&amp;gt;c", "a<b>c"},
      {"&amp;apos;&amp;amp;", "'&"},
      // A character reference to a carriage return is the parser's own and
      // stays one.
      {"&#xd;", "\r"},
  };
  for (const Case& c : cases) {
    ParsedFile f(std::string("<a>") + c.content + "</a>");
    ASSERT_TRUE(f.ok) << c.content;
    EXPECT_EQ(f.tree.GetRoot()->GetText(), c.text) << c.content;
  }
}

TEST(XmlTree, ReplacementDoesNotDependOnWhereTheBlocksEnd) {
  // The escape straddles the end of the first block read at every offset
  // around it.
  const size_t block = CRVXmlTree::kReadBlockBytes;
  for (size_t pad = block - 14; pad < block + 6; ++pad) {
    ParsedFile f("<a>" + std::string(pad, ' ') + "&amp;quot;</a>");
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.tree.GetRoot()->GetText(), std::string(pad, ' ') + "\"") << pad;
  }
}

TEST(XmlTree, DamagedFilesFail) {
  const char* bad[] = {
      "",                                 // no element at all
      "<a><b>text</b",                    // truncated inside an element
      "<a><b></a>",                       // mismatched tags
      "<a x=\"1\" x=\"2\"/>",             // a repeated attribute
      "<a>\xff\xfe</a>",                  // not UTF-8
      "<a/><b/>",                         // two roots
  };
  for (const char* text : bad) {
    ParsedFile f(text);
    EXPECT_FALSE(f.ok) << text;
  }
  CRVXmlTree tree;
  EXPECT_FALSE(tree.Parse("/nonexistent/folder/none.xml"));
  EXPECT_EQ(tree.GetRoot(), nullptr);
}

TEST(XmlTree, TruncationKeepsWhatWasBuiltUntilTheTreeGoes) {
  std::string text = "<a>";
  for (int i = 0; i < 400; ++i) text += "<b c=\"d\">e</b>";
  ParsedFile f(text);
  EXPECT_FALSE(f.ok);
  ASSERT_NE(f.tree.GetRoot(), nullptr);
  EXPECT_GT(f.tree.GetRoot()->GetChildCount(), 0);
}

TEST(XmlTree, NoDtdOrExternalEntityIsFetchedAndOwnEntitiesAreRefused) {
  XmlScratchFolder folder;
  const std::string secret = folder.Write("secret.txt", "SECRET");
  // A document type naming an outside DTD parses without reading it.
  {
    CRVXmlTree tree;
    ASSERT_TRUE(tree.Parse(folder.Write("a.xml",
                                        "<!DOCTYPE score-partwise PUBLIC \"-//X//DTD//EN\" \"" + secret +
                                            "\"><score-partwise/>")));
    EXPECT_EQ(tree.GetRoot()->GetName(), "score-partwise");
  }
  // An external entity is never read into the text.
  {
    CRVXmlTree tree;
    const bool ok = tree.Parse(
        folder.Write("b.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM \"" + secret + "\">]><a>&e;</a>"));
    EXPECT_FALSE(ok);
    if (tree.GetRoot()) {
      EXPECT_EQ(tree.GetRoot()->GetText().find("SECRET"), std::string::npos);
    }
  }
  // Nested internal entities that would multiply the text are refused.
  {
    std::string doc = "<!DOCTYPE a [<!ENTITY x0 \"xxxxxxxxxx\">";
    for (int i = 1; i < 8; ++i) {
      doc += "<!ENTITY x" + std::to_string(i) + " \"";
      for (int j = 0; j < 10; ++j) doc += "&x" + std::to_string(i - 1) + ";";
      doc += "\">";
    }
    doc += "]><a>&x7;</a>";
    CRVXmlTree tree;
    EXPECT_FALSE(tree.Parse(folder.Write("c.xml", doc)));
    if (tree.GetRoot()) {
      EXPECT_LT(tree.GetRoot()->GetText().size(), 1000U);
    }
  }
}

// Reads a document a piece at a time: every "m" under the root goes once
// whole, except those marked to stay; the reading stops at an "m" marked so.
class PieceReader : public IRVXmlListener {
 public:
  explicit PieceReader(const CRVXmlTree& tree) : m_tree(tree) {}

  void OnElementStart(const CRVXmlElement& element, int32_t depth) override {
    std::string id;
    (void)element.GetAttribute("id", id);  // elements without one are heard all the same
    heard.push_back(std::to_string(depth) + element.GetName() + id);
  }
  EAfter OnElementEnd(const CRVXmlElement& element, int32_t depth) override {
    mostNodes = std::max(mostNodes, m_tree.GetNodeCount());
    if (depth != 1) return kKeep;
    offsets.push_back(m_tree.GetBytesRead());
    std::string text;
    for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
      text += child->Text();
    }
    wholeTexts.push_back(text);
    std::string mark;
    (void)element.GetAttribute("then", mark);  // most elements carry none
    if (mark == "stop") return kStop;
    return mark == "keep" ? kKeep : kFree;
  }

  std::vector<std::string> heard;
  std::vector<std::string> wholeTexts;
  // How far the parser had read at each piece's end.
  std::vector<int64_t> offsets;
  size_t mostNodes = 0;

 private:
  const CRVXmlTree& m_tree;
};

TEST(XmlTree, AListenerReadsPiecesWholeAndTheirMemoryServesAgain) {
  XmlScratchFolder folder;
  std::string text = "<r><head id=\"h\" then=\"keep\"><t>first</t></head>";
  for (int i = 0; i < 2000; ++i) {
    text += "<m id=\"" + std::to_string(i) + "\"" + (i == 7 ? " then=\"keep\"" : "") + "><a x=\"1\">" +
            std::to_string(i) + "</a><b>&amp;lt;</b></m>";
  }
  text += "</r>";
  CRVXmlTree tree;
  PieceReader reader(tree);
  ASSERT_TRUE(tree.Parse(folder.Write("pieces.xml", text), reader));
  // Starts in document order with their depths and attributes.
  ASSERT_EQ(reader.heard.size(), 3U + 2000U * 3U);
  EXPECT_EQ(reader.heard[0], "0r");
  EXPECT_EQ(reader.heard[1], "1headh");
  EXPECT_EQ(reader.heard[3], "1m0");
  EXPECT_EQ(reader.heard[4], "2a");
  // Each piece is whole when it ends: children, their text decoded.
  ASSERT_EQ(reader.wholeTexts.size(), 2001U);
  EXPECT_EQ(reader.wholeTexts[0], "first");
  EXPECT_EQ(reader.wholeTexts[1], "0<");
  EXPECT_EQ(reader.wholeTexts[2000], "1999<");
  // Only the pieces kept stay, linked as before; the tree never held more
  // than them and one piece.
  const CRVXmlElement* root = tree.GetRoot();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetChildCount(), 2);
  const CRVXmlElement* head = root->GetFirstChild();
  const CRVXmlElement* kept = root->GetLastChild();
  EXPECT_EQ(head->GetNextSibling(), kept);
  EXPECT_EQ(kept->GetPrevSibling(), head);
  EXPECT_EQ(kept->GetNextSibling(), nullptr);
  std::string id;
  ASSERT_TRUE(kept->GetAttribute("id", id));
  EXPECT_EQ(id, "7");
  EXPECT_EQ(kept->GetFirstChild()->GetText(), "7");
  EXPECT_EQ(kept->GetLastChild()->GetText(), "<");
  // The root, two kept pieces of 4 and 6 nodes, one piece being read.
  EXPECT_EQ(tree.GetNodeCount(), 1U + 4U + 6U);
  EXPECT_LE(reader.mostNodes, 1U + 4U + 6U + 6U);
  // Each piece ends at its own end tag, far inside the blocks read.
  EXPECT_EQ(reader.offsets.front(), static_cast<int64_t>(text.find("</head>")));
  EXPECT_EQ(reader.offsets.back(), static_cast<int64_t>(text.rfind("</m>")));
  EXPECT_TRUE(std::is_sorted(reader.offsets.begin(), reader.offsets.end()));
  EXPECT_EQ(tree.GetBytesRead(), static_cast<int64_t>(text.size()));
}

TEST(XmlTree, AListenerStopsTheReadingAndDamageIsStillPlacedAfterPiecesWent) {
  XmlScratchFolder folder;
  {
    CRVXmlTree tree;
    PieceReader reader(tree);
    EXPECT_FALSE(tree.Parse(folder.Write("stop.xml", "<r><m/><m then=\"stop\"/><m/></r>"), reader));
    EXPECT_EQ(tree.GetError().kind, TRVXmlError::kStopped);
    EXPECT_EQ(reader.heard.size(), 3U);
  }
  {
    std::string text = "<r>\n";
    for (int i = 0; i < 50; ++i) text += "<m><a>1</a></m>\n";
    text += "<m><a>1</b></m></r>";
    CRVXmlTree tree;
    PieceReader reader(tree);
    EXPECT_FALSE(tree.Parse(folder.Write("bad.xml", text), reader));
    EXPECT_EQ(tree.GetError().kind, TRVXmlError::kMalformed);
    EXPECT_EQ(tree.GetError().line, 52);
    // At the name of the end tag that does not match.
    EXPECT_EQ(tree.GetError().column, 9);
    EXPECT_EQ(reader.wholeTexts.size(), 50U);
  }
}

}  // namespace
