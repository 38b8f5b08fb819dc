/*
 * Pins down the object model's basic rules: text and byte forms of GUIDs, reference counts,
 * interface queries and class names. A small hierarchy of animal interfaces with TDog behind it
 * serves the run-time tests, and a counter in its destructor shows when the last reference has
 * gone. The static_asserts are checked while compiling, so breaking one stops the build instead of
 * failing a test.
 */
#include "Packages/Utils/Q3XBase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Packages/Utils/Q3XGenericCollectionsIntf.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {
namespace base_test {

struct IAnimal : virtual IInterface {
  Q3X_INTERFACE(IAnimal, IInterface, "{11111111-2222-3333-4444-555555555555}")
  virtual int Legs() = 0;
};
struct IDog : virtual IAnimal {
  Q3X_INTERFACE(IDog, IAnimal, "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}")
  virtual std::string Bark() = 0;
};
struct IOwner : virtual IInterface {
  Q3X_INTERFACE(IOwner, IInterface, "{01234567-89AB-CDEF-0123-456789ABCDEF}")
};

// Shared by every TDog in the process, so the test that reads it sets it to 0 first.
int GDestroyed = 0;

class TDog : public TInterfacedObject, public IDog {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IDog)
  int Legs() override { return 4; }
  std::string Bark() override { return "woof"; }
  ~TDog() override { ++GDestroyed; }
};

TEST(TGUIDTest, ParsesPrintsAndKeepsWireLayout) {
  constexpr TGUID g = TGUID::Parse("{1EEF029E-EBF4-4735-B80E-E9D6E8F7F374}");
  EXPECT_EQ(g.ToString(), "{1EEF029E-EBF4-4735-B80E-E9D6E8F7F374}");
  TGUID lower;
  ASSERT_TRUE(TGUID::TryParse("{1eef029e-ebf4-4735-b80e-e9d6e8f7f374}", lower));
  EXPECT_EQ(lower, g);
  uint8_t b[16];
  g.ToBytes(b);
  // The first three groups are stored with their low byte first and the last eight bytes in the
  // order of the text: 1EEF029E becomes 9E 02 EF 1E and EBF4 becomes F4 EB, while B80E stays B8
  // 0E.
  const uint8_t expect[16] = {0x9E, 0x02, 0xEF, 0x1E, 0xF4, 0xEB, 0x35, 0x47,
                              0xB8, 0x0E, 0xE9, 0xD6, 0xE8, 0xF7, 0xF3, 0x74};
  EXPECT_EQ(0, memcmp(b, expect, 16));
  EXPECT_EQ(TGUID::FromBytes(b), g);
  // The bad texts in turn: nothing at all, one digit too few, a plus where a hyphen belongs, and a
  // G among the hex digits.
  for (const char* bad :
       {"", "{1EEF029E-EBF4-4735-B80E-E9D6E8F7F37}", "{1EEF029E+EBF4-4735-B80E-E9D6E8F7F374}",
        "{1EEF029G-EBF4-4735-B80E-E9D6E8F7F374}"}) {
    TGUID x;
    EXPECT_FALSE(TGUID::TryParse(bad, x)) << bad;
  }
}

TEST(ObjectModelTest, QueriesWalkInterfaceParentsAndShareOneIdentity) {
  GDestroyed = 0;
  {
    Ptr<IDog> dog = Make<TDog>();
    // Converting the result of Make to an interface pointer must leave no extra reference behind.
    EXPECT_EQ(static_cast<TDog*>(dog.get())->RefCount(), 1);
    Ptr<IAnimal> animal;
    ASSERT_TRUE(Supports<IAnimal>(dog, animal));
    EXPECT_EQ(animal->Legs(), 4);
    EXPECT_FALSE(Supports<IOwner>(dog));
    // Under virtual inheritance the two interface pointers may hold different addresses, so
    // sameness is asked of the objects behind them.
    EXPECT_TRUE(SameObject(dog, animal));
    EXPECT_EQ(Identity(dog), Identity(animal));
    // Where Supports answers false, As raises.
    EXPECT_THROW(As<IOwner>(animal), EIntfCastError);
    EXPECT_EQ(As<IDog>(animal)->Bark(), "woof");
    // dog and animal hold one reference each, so a manual one makes 3. Without the Release that
    // follows, the object would outlive the block and the destructor count would stay 0.
    EXPECT_EQ(dog->AddRef(), 3);
    dog->Release();
  }
  EXPECT_EQ(GDestroyed, 1);
}

template <class A, class B>
class TPair : public TObject {
 public:
  class TIn : public TObject {};
};

namespace inner {
class TKennel : public TObject {};
}  // namespace inner

TEST(ObjectModelTest, ClassNameHasNoNamespaceInsideTemplateArgumentsEither) {
  auto dog = Make<TDog>();
  EXPECT_EQ(dog->ClassName(), "TDog");
  EXPECT_EQ(ClassNameOf(nullptr), "-");
  // Namespaces go at each level of nesting, and std::string shows up as the full template it
  // stands for.
  EXPECT_EQ((TPair<inner::TKennel, TPair<int, std::string>>().ClassName()),
            "TPair<TKennel, TPair<int, basic_string<char, char_traits<char>, allocator<char> > > >");
  EXPECT_EQ(ExceptionClassName(std::runtime_error("x")), "runtime_error");
  // Classes declared inside a function or a class template.
  class TLocal : public TObject {};
  EXPECT_EQ(TLocal().ClassName(), "TLocal");
  EXPECT_EQ((TPair<int, int>::TIn().ClassName()), "TIn");
}

// Generic interfaces share one GUID among their instances: the object
// model's queries do not take them (a static_assert says why).
static_assert(Interface<IAnimal>);
static_assert(!Interface<IQ3XDictionary<int, int>>);
static_assert(GenericInterface<IQ3XDictionary<int, int>>);
static_assert(!GenericInterface<IAnimal>);

// The interface line keeps the access in force where it stands: a member
// after it under "private:" stays private, and one under "public:" public.
class TQuietDog : public TInterfacedObject, public IDog {
 public:
  int Legs() override { return 4; }
  std::string Bark() override { return Secret(); }

 private:
  Q3X_IMPLEMENTS(TInterfacedObject, IDog)
  std::string Secret() { return "..."; }
};
// Evaluated outside the class, so a private Secret makes the concept false instead of causing a
// compile error.
template <class T>
concept HasPublicSecret = requires(T& t) {
  t.Secret();
};
static_assert(!HasPublicSecret<TQuietDog>);

TEST(ObjectModelTest, InterfaceLineUnderPrivateStillAnswersThroughTheInterface) {
  Ptr<IDog> dog = Make<TQuietDog>();
  Ptr<IAnimal> animal;
  ASSERT_TRUE(Supports<IAnimal>(dog, animal));
  EXPECT_EQ(As<IDog>(animal)->Bark(), "...");
}

}  // namespace base_test
}  // namespace q3x
