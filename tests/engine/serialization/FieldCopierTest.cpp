/*
 * Checks that copying carries over every declared field, first by instantiating a whole node tree
 * and then by calling CopyValue on single values. FieldChanger moves the fields away from their
 * current values beforehand, so a field that was not copied shows up as a difference.
 */
#include "engine/serialization/FieldCopier.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/serialization/FieldText.h"
#include "tests/engine/serialization/FieldChanger.h"
#include "tests/engine/serialization/TestTypes.h"

using engine::FieldFinder;
using engine::FieldText;

namespace {

// A Probe (one field of every kind) copied from Describe, with runtime state it keeps and
// runtime state it does not.
class CopiedProbe : public Probe {
  DODA_DESCRIBED_COMPONENT(CopiedProbe)
 public:
  int kept = 0;
  int dropped = 0;

 private:
  // Names the one runtime member that is carried over; "dropped" is left out on purpose for the
  // test, so a copy has its initial 0.
  void CopyRuntimeState(const CopiedProbe& other) { kept = other.kept; }
};

TEST(FieldCopierTest, InstantiateCopiesEveryDeclaredFieldAndTheRuntimeStateTheTypeKeeps) {
  RegisterTestTypes();
  engine::Engine engine;
  engine::Node* root = engine.CreateNode("Root");
  engine::Node* panel = root->CreateChild("Panel");
  Target* inside = panel->AddComponent<Target>();
  auto* probe = root->AddComponent<CopiedProbe>();
  FieldChanger changer;
  // The result matters: a field left at its default would be equal in the copy even if nothing had
  // copied it.
  ASSERT_TRUE(changer.ChangeAll(*probe));
  // Has to follow ChangeAll, which pointed both references at the changer's own objects. They must
  // lead into the copied subtree to show that they are redirected to the copies.
  probe->panel = panel;
  probe->target = inside;
  probe->kept = 5;
  probe->dropped = 6;
  probe->SetEnabled(false);

  engine::Node* copyRoot = engine.Instantiate(*root);
  auto* copy = copyRoot->GetComponent<CopiedProbe>();
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->enabled());
  EXPECT_EQ(copy->kept, 5);
  EXPECT_EQ(copy->dropped, 0);
  // References into the copied subtree lead to the copies; every other field is equal.
  EXPECT_EQ(copy->panel.get(), copyRoot->Find("Panel"));
  EXPECT_EQ(copy->target.get(), copyRoot->Find("Panel")->GetComponent<Target>());
  auto from = FieldFinder::All(*probe);
  auto to = FieldFinder::All(*copy);
  ASSERT_EQ(from.size(), to.size());
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (from[i].first == "panel" || from[i].first == "target") continue;
    EXPECT_EQ(FieldText::Print(to[i].second), FieldText::Print(from[i].second)) << from[i].first;
    // Different addresses show that the two lists describe two objects, and that equal text does
    // not come from reading the same field twice.
    EXPECT_NE(to[i].second.data(), from[i].second.data()) << from[i].first;
  }
}

TEST(FieldCopierTest, ValuesWithoutAnAssignmentAreCopiedFieldByFieldAndListsEntryByEntry) {
  // The types as a described value and a list would have them without copy assignment.
  engine::FieldType entryType = engine::FieldTraits<Entry>::Type();
  // entryType is a local copy of the description, so clearing assign here does not affect other
  // users of the type.
  entryType.assign = nullptr;
  engine::FieldType listType = engine::FieldTraits<std::vector<Entry>>::Type();
  listType.assign = nullptr;
  // The element has to be the changed description as well, or the entries could still be copied by
  // assignment.
  listType.element = &entryType;

  Entry a{"a", 3, Modes::Night};
  Entry b;
  engine::FieldCopier::CopyValue(engine::FieldRef(&a, &entryType), engine::FieldRef(&b, &entryType));
  EXPECT_EQ(b.title, "a");
  EXPECT_EQ(b.count, 3);
  EXPECT_EQ(b.mode, Modes::Night);

  std::vector<Entry> from{{"x", 1, Modes::Party}, {"y", 2, Modes::Prank}};
  // Starts longer than the source, so the copy has to shrink the list from 5 entries to 2 as well
  // as fill it.
  std::vector<Entry> to(5);
  engine::FieldCopier::CopyValue(engine::FieldRef(&from, &listType), engine::FieldRef(&to, &listType));
  ASSERT_EQ(to.size(), 2u);
  EXPECT_EQ(to[1].title, "y");
  EXPECT_EQ(to[1].mode, Modes::Prank);
}

}  // namespace
