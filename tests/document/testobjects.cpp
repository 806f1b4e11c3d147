/*
 * Maps record class ids to factories for the test objects, so restoring a record can create the
 * matching class, and defines their shared live counter.
 */
#include "tests/document/testobjects.h"

#include "document/view.h"

int Counted::live = 0;

namespace {
template <typename T>
QvCollectable *Make() {
    return new T;
}
}  // namespace

void RegisterTestClasses() {
    InitShortHandTable();
    QvCollectable::RegisterClass(1, Make<TestView>, nullptr);
    QvCollectable::RegisterClass(10, Make<TestLabel>, "Graphic");
    QvCollectable::RegisterClass(22, Make<TestOwner>, nullptr);
    QvCollectable::RegisterClass(40, Make<TestWire>, nullptr);
    QvCollectable::RegisterClass(50, Make<TestParent>, nullptr);
    QvCollectable::RegisterClass(60, Make<TestControl>, "Control");
}

void RegisterTestClassesWithView() {
    // Runs first, so the real view then replaces TestView under id 1.
    RegisterTestClasses();
    QvCollectable::RegisterClass(QvView::kShortHand, NewShortHandView, nullptr);
}
