#include "controls/VornUiLoader.h"

#include "controls/VornKRMQTextField.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <string>

using vorn::VornKRMQTextField;
using vorn::VornKRMQUI;
using vorn::VornUiLoader;

using namespace controls_test;

namespace {

const char* const kPane = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Pane</class>
 <widget class="QWidget" name="Pane">
  <property name="geometry"><rect><x>0</x><y>0</y><width>400</width><height>200</height></rect></property>
  <widget class="VornKRMQUI" name="krmq_Pick">
   <property name="geometry"><rect><x>10</x><y>10</y><width>300</width><height>48</height></rect></property>
   <property name="toolTip"><string>Pick</string></property>
  </widget>
  <widget class="vorn::VornKRMQUI" name="krmq_Check">
   <property name="geometry"><rect><x>10</x><y>60</y><width>300</width><height>24</height></rect></property>
   <property name="toolTip"><string>Check</string></property>
  </widget>
  <widget class="VornKRMQTextField" name="field">
   <property name="geometry"><rect><x>10</x><y>90</y><width>100</width><height>24</height></rect></property>
  </widget>
 </widget>
 <customwidgets>
  <customwidget><class>VornKRMQUI</class><extends>QWidget</extends><header>controls/VornKRMQUI.h</header></customwidget>
  <customwidget><class>vorn::VornKRMQUI</class><extends>QWidget</extends><header>controls/VornKRMQUI.h</header></customwidget>
  <customwidget><class>VornKRMQTextField</class><extends>QLineEdit</extends><header>controls/VornKRMQTextField.h</header></customwidget>
 </customwidgets>
</ui>
)";

} // namespace

TEST(VornUiLoader, CreatesControlsWithTheirKeys)
{
    std::string error;
    std::unique_ptr<QWidget> pane(VornUiLoader::load(kPane, &error));
    ASSERT_TRUE(pane) << error;
    auto controls = VornUiLoader::keyedControls(pane.get());
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0]->objectName(), "krmq_Pick");
    EXPECT_EQ(controls[0]->controlKey(), "Pick");

    // As the pane manager does: description by key, build, clear the tool tip.
    for (VornKRMQUI* control : controls) {
        control->setControlDictionary(description(control->controlKey().toStdString()), testBundle());
        control->updateControl();
        control->setToolTip(QString());
    }
    EXPECT_EQ(controls[0]->getStringValue(), "A");
    EXPECT_EQ(controls[1]->getStringValue(), "True");
    EXPECT_TRUE(VornUiLoader::keyedControls(pane.get()).empty());

    auto* field = pane->findChild<VornKRMQTextField*>("field");
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->rules().m_isNum); // loaded fields start in number mode
}
