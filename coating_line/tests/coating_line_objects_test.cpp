/*
 * Checks how a coating line, its devices and measuring heads, the panes and the factory read
 * settings from text files, answer queries and write the settings back. A test first writes its
 * files through the fixture's folders and then initializes the objects, so the order matters: a
 * file written later is not seen by that call. Missing input is judged by the messages gathered
 * and by the defaults left in the objects. The colour and decimals tests also use state outside
 * their objects, color_scheme and decimals_lookup, and set it themselves before relying on it.
 */
#include "coating_line/coating_line.h"
#include "coating_line/factory.h"
#include "coating_line/pane_list.h"
#include "coating_line/product_folders.h"
#include "coating_line/tests/product_folders_fixture.h"
#include "foundation/number_text.h"

#include <QComboBox>
#include <QDir>

#include <cmath>

namespace {

// Writes device files in the layout the settings reader expects and builds the two-device line
// that several tests share, on top of the product folders of the base fixture.
class coating_line_objects_test : public product_folders_test {
protected:
    // A device settings file with the parameters given as name, minimum, target, maximum.
    void write_device(const QString& device, const QList<QStringList>& parameters, const QString& vn = "---")
    {
        // Keys and values stand on alternating lines, and the count has to match the parameter
        // blocks that follow.
        QStringList lines{"Left", "11", "Top", "12", "Height", "13", "Width", "14", "Number of parameters",
                          QString::number(parameters.size())};
        // Keys count from 1 while the list counts from 0. Each key is followed by four lines, so
        // {"Rs", "8", "10", "12"} becomes "Parameter 1", "Rs", "8", "10", "12".
        for (qsizetype i = 0; i < parameters.size(); ++i)
            lines << QStringLiteral("Parameter %1").arg(i + 1) << parameters[i];
        lines << "My VN" << vn;
        folders.write_in_product(device + "/info.txt", lines);
    }

    // A line of two devices with 3 and 2 parameters.
    void two_devices(coating_line& line)
    {
        // Across the line the parameters are numbered through both devices: Rs 0, Thickness 1, T
        // 2, Ra 3, Haze 4. The tests that call this rely on these indices.
        write_device("DD1", {{"Rs", "8", "10", "12"}, {"Thickness", "90", "100", "110"}, {"T", "0.5", "0.8", "0.9"}});
        write_device("DD2", {{"Ra", "1", "2", "3"}, {"Haze", "0", "0.5", "1"}});
        folders.write_objects({"DD1", "DD2"});
        line.initialize(product);
    }
};

TEST_F(coating_line_objects_test, objects_by_kind_and_the_folders_of_their_heads)
{
    // The parent folder has to exist before the line is initialized, because the heads make only
    // their own folders below it; the next test shows the messages when it is absent.
    QDir().mkpath(folders.product_folder() + "measurements");
    write_device("DD-Sputter 3", {{"Rs", "8", "10", "12"}}, "MK2");
    folders.write_in_product("MK2/info.txt", {"Number of spectra", "0"});
    folders.write_in_product("VN1/info.txt", {"Number of spectra", "0"});
    // The name decides the kind of each object. "dd1" and "Conveyor" match no kind, yet they keep
    // their places as null entries, so all five names give an entry and the later indices do not
    // shift.
    folders.write_objects({"DD-Sputter 3", "dd1", "Conveyor", "MK2", "VN1"});
    folders.write_in_product("info.txt", {"Top", "44", "Speed", "0.5"});

    coating_line line;
    line.initialize(product);
    ASSERT_EQ(line.the_objects.size(), 5u);
    const auto* device = dynamic_cast<deposition_device*>(line.the_objects[0].second.get());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name, "DD-Sputter 3");
    EXPECT_EQ(device->info_file, folders.product_folder() + "DD-Sputter 3/info.txt");
    EXPECT_EQ(device->my_vn, "MK2");
    EXPECT_EQ(line.the_objects[1].second, nullptr) << "dd1: letter case counts";
    EXPECT_EQ(line.the_objects[2].second, nullptr);
    EXPECT_NE(dynamic_cast<varnel*>(line.the_objects[3].second.get()), nullptr);
    EXPECT_NE(dynamic_cast<varnel*>(line.the_objects[4].second.get()), nullptr);
    // Nothing in the test makes these folders for MK2; initializing the line does.
    for (const char* sub : {"new", "in progress", "analyzed"})
        EXPECT_TRUE(QDir(folders.measurement_folder("MK2", sub)).exists()) << sub;
    // The product's own info.txt gives only Top and Speed, so left, height and the distance
    // between panes show their defaults.
    EXPECT_EQ(line.top, 44.0f);
    EXPECT_EQ(line.left, 0.0f);
    EXPECT_EQ(line.height, 20.0f);
    EXPECT_EQ(line.speed, 0.5f);
    EXPECT_EQ(line.distance_between_panes, 0.2f) << "the current value is the default";
    // Names without a kind are passed over silently; they are not reported as errors.
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    QStringList heads;
    // An entry put in beforehand shows that the list is replaced, not appended to.
    heads << "stale";
    line.fill_vn_list(heads);
    EXPECT_EQ(heads, (QStringList{"MK2", "VN1"}));

    QStringList info;
    line.give_info(info);
    // The null entries leave no trace in the text, and the total counts the device's single
    // parameter.
    EXPECT_EQ(info, (QStringList{"Coating line", "DD-Sputter 3", "Rs    10    0", "Controlled by MK2", "MK2",
                                 "Remote path: ", "Default extension: dat", "Buffer size: 1", "VN1", "Remote path: ",
                                 "Default extension: dat", "Buffer size: 1", "Total number of parameters: 1", ""}));

    // Another product without "objects.txt": its line starts empty.
    line.initialize("glass_b");
    // The same line object is used again, so this also shows that the five earlier objects are
    // dropped.
    EXPECT_TRUE(line.the_objects.empty());
    EXPECT_TRUE(messages().contains("No coating line object information found for the product glass_b!"));
}

TEST_F(coating_line_objects_test, missing_files_and_folders_are_reported)
{
    folders.write_objects({"DD1", "VN1"});
    coating_line line;
    line.initialize(product);
    const QString measurements = folders.product_folder() + "measurements/VN1";
    // The whole list is compared, so the order counts as well: objects in the order of the list,
    // and for the head its file first, then its folder and the three subfolders. Each level fails
    // by itself because the measurements folder above them was not made.
    EXPECT_EQ(messages(), (QStringList{"File " + folders.product_folder() + "DD1/info.txt not found!",
                                       "File " + folders.product_folder() + "VN1/info.txt not found!",
                                       measurements + " could not be created!",
                                       measurements + "/new could not be created!",
                                       measurements + "/in progress could not be created!",
                                       measurements + "/analyzed could not be created!"}));
    const auto* device = dynamic_cast<deposition_device*>(line.the_objects[0].second.get());
    // A device whose file is missing still takes its place in the line; only its info_file stays
    // empty.
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->info_file.isEmpty());
    EXPECT_EQ(device->left, 10.0f) << "the defaults stay";
    EXPECT_EQ(device->width, 1.0f);
}

TEST_F(coating_line_objects_test, parameters_by_index_and_name)
{
    coating_line line;
    two_devices(line);
    ASSERT_EQ(line.no_parameters(), 5);
    EXPECT_EQ(line.parameter_name(3), "Ra") << "index 3 is the second device's first";
    EXPECT_EQ(line.parameter_value_target(4), 0.5f);
    // One index past the end and one before the start: both give null, an empty name or 0 instead
    // of reading outside the devices' lists.
    for (int32_t index : {5, -1}) {
        EXPECT_EQ(line.parameter(index), nullptr);
        EXPECT_EQ(line.parameter_name(index), QString());
        EXPECT_EQ(line.parameter_value_optical(index), 0.0f);
        EXPECT_EQ(line.parameter_value_target(index), 0.0f);
    }

    // The quality number counts as a parameter though no device has one, and its name is matched
    // in any case, unlike the devices' own names below.
    EXPECT_TRUE(line.is_parameter("Quality_Number"));
    EXPECT_TRUE(line.is_parameter("QUALITY_NUMBER"));
    EXPECT_FALSE(line.is_parameter(""));
    EXPECT_TRUE(line.is_parameter("Thickness"));
    EXPECT_FALSE(line.is_parameter("thickness"));
    // This lookup ignores case while is_parameter and the lookups of values do not, so a name
    // found here can still be unknown to them.
    EXPECT_EQ(line.parameter_by_name("thickness"), line.parameter(1));
    EXPECT_EQ(line.parameter_value_max_by_name("Thickness"), 110.0f);
    EXPECT_EQ(line.parameter_value_min_by_name("Thickness"), 90.0f);
    EXPECT_EQ(line.parameter_value_target_by_name("thickness"), 0.0f) << "exact names only";
    EXPECT_EQ(line.parameter(0)->production_value, 10.0f) << "the production value starts at the target";

    line.initialize_statistics();
    EXPECT_TRUE(line.heads().empty());
}

TEST_F(coating_line_objects_test, parameter_colours)
{
    coating_line line;
    // The targets are chosen for the shading of scheme 2: 10 gives round percentages, 0 allows no
    // relative deviation, and with 1020 a deviation of 1 is one colour step.
    write_device("DD1", {{"Rs", "8", "10", "12"}, {"Zero", "-1", "0", "1"}, {"Big", "0", "1020", "2000"}});
    folders.write_objects({"DD1"});
    line.initialize(product);

    struct colour_case {
        int32_t scheme;
        const char* name;
        float value;
        color_ref colour;
    };
    // Scheme 1 is green from minimum to maximum, both included, and red outside or for NaN. Scheme
    // 2 takes 1020 times the relative deviation off two channels: 10.5 against 10 is 5 %, so 255 -
    // 51 = 204, bluish above the target and reddish below. From 25 % on the channels stay at 1.
    // Steps round half to even: 1020.5 gives 0, 1021.5 gives 2. A value of 0 is white in the
    // schemes tried, and an unknown name is red.
    const colour_case cases[] = {
        {1, "unknown", 0.0f, rgb_color(255, 0, 0)},    {2, "unknown", 10.0f, rgb_color(255, 0, 0)},
        {1, "rs", 0.0f, rgb_color(255, 255, 255)},     {2, "Rs", 0.0f, rgb_color(255, 255, 255)},
        {7, "Rs", 0.0f, rgb_color(255, 255, 255)},     {1, "Rs", 10.0f, rgb_color(100, 255, 100)},
        {1, "Rs", 12.0f, rgb_color(100, 255, 100)},    {1, "Rs", 12.5f, rgb_color(255, 0, 0)},
        {1, "Rs", 7.5f, rgb_color(255, 0, 0)},         {1, "Rs", NAN, rgb_color(255, 0, 0)},
        {2, "Rs", 10.0f, rgb_color(255, 255, 255)},    {2, "Rs", 10.5f, rgb_color(204, 204, 255)},
        {2, "Rs", 9.5f, rgb_color(255, 204, 204)},     {2, "Rs", 12.5f, rgb_color(1, 1, 255)},
        {2, "Rs", 30.0f, rgb_color(1, 1, 255)},        {2, "Rs", 7.5f, rgb_color(255, 1, 1)},
        {2, "Zero", 0.5f, rgb_color(255, 255, 255)},   {3, "Rs", 10.0f, rgb_color(0, 0, 0)},
        {2, "Big", 1020.5f, rgb_color(255, 255, 255)}, {2, "Big", 1021.5f, rgb_color(253, 253, 255)},
        {2, "Big", 1018.5f, rgb_color(255, 253, 253)},
    };
    for (const colour_case& c : cases) {
        // The scheme is a shared setting that parameter_color reads, so it has to be set before
        // each call.
        color_scheme = c.scheme;
        EXPECT_EQ(line.parameter_color(c.name, c.value), c.colour) << c.scheme << " " << c.name << " " << c.value;
    }
}

TEST_F(coating_line_objects_test, temporary_target_proposal)
{
    coating_line line;
    two_devices(line);
    EXPECT_EQ(line.temporary_target_selection_proposal(), 0) << "nothing filled";
    auto* second = dynamic_cast<deposition_device*>(line.the_objects[1].second.get());
    // The second parameter of the second device is filled, so a search that stopped at the first
    // device or first parameter would miss it.
    second->the_parameters[1]->temporary_target_set1_vn = "VN1";
    EXPECT_EQ(line.temporary_target_selection_proposal(), 1);
    // Set 2 is filled on another device while set 1 is still filled. With two candidates there is
    // no single proposal, and the answer falls back to 0.
    line.parameter(0)->temporary_target_set2_vn = "VN2";
    EXPECT_EQ(line.temporary_target_selection_proposal(), 0) << "two sets filled";
    // With set 1 emptied only set 2 is left, so the proposal is unambiguous again.
    second->the_parameters[1]->temporary_target_set1_vn.clear();
    EXPECT_EQ(line.temporary_target_selection_proposal(), 2);
    line.parameter(0)->temporary_target_set2_vn.clear();
    line.parameter(2)->temporary_target_set3_vn = "VN3";
    EXPECT_EQ(line.temporary_target_selection_proposal(), 3);
}

TEST_F(coating_line_objects_test, device_settings_written_and_read_back)
{
    deposition_device device;
    device.name = "DD1";
    device.left = 12.5f;
    device.top = 0.1f;
    device.width = 3.0f;
    device.height = 4.0f;
    device.bk_color = rgb_color(1, 2, 3);
    device.my_vn = "VN1";
    auto p = std::make_unique<a_parameter>();
    p->name = "Rs";
    // Two decimals apply to this parameter's numbers in the file: 10.256 is written as 10.26, and
    // -0.001 as -0.00.
    p->decimals = 2;
    p->tolerated_min = -0.001f;
    p->permanent_target_value = 10.256f;
    // A float holds this number exactly. Its text has 11 characters, one more than the field width
    // of 10, and must not be cut.
    p->tolerated_max = 12345678.0f;
    p->temporary_target_set2_vn = "VN2";
    p->temporary_target_value = 9.5f;
    device.the_parameters.push_back(std::move(p));
    // The pointer was moved into the device above and is null now, so it needs a new object before
    // it is used again.
    p = std::make_unique<a_parameter>();
    p->name = "d";
    // Negative decimals select another number format, so the expected lines for this parameter
    // come from single_to_string itself instead of fixed text.
    p->decimals = -1;
    p->permanent_target_value = 250.0f;
    device.the_parameters.push_back(std::move(p));
    device.save_settings("---");

    // The order of the lines is part of what is checked. Parameter blocks hold name, minimum,
    // target and maximum; the temporary targets come after "My VN", under keys of their own.
    // Values never set appear with their defaults: 0.5 and 1.5 as limits and 1 as temporary
    // target. Top shows 0.1f with 15 significant digits, hence 0.100000001490116.
    const QStringList golden = QStringList{
        "Left", "12.5", "Top", "0.100000001490116", "Height", "4", "Width", "3",
        "BKcolor_R", "1", "BKcolor_G", "2", "BKcolor_B", "3",
        "Edgecolor_R", "0", "Edgecolor_G", "0", "Edgecolor_B", "0",
        "Number of parameters", "2",
        "Parameter 1", "Rs", "     -0.00", "     10.26", "12345678.00",
        "Parameter 2", "d", single_to_string(0.5f, 10, -1), single_to_string(250.0f, 10, -1),
        single_to_string(1.5f, 10, -1),
        "My VN", "VN1",
        "Parameter 1 Take temporary target value set 1 from", "",
        "Parameter 1 Take temporary target value set 2 from", "VN2",
        "Parameter 1 Take temporary target value set 3 from", "",
        "Parameter 1 Temporary target value", "      9.50",
        "Parameter 2 Take temporary target value set 1 from", "",
        "Parameter 2 Take temporary target value set 2 from", "",
        "Parameter 2 Take temporary target value set 3 from", "",
        "Parameter 2 Temporary target value", single_to_string(1.0f, 10, -1)};
    // Both sides are joined into one text so that a failure prints the complete file.
    EXPECT_EQ(temporary_base_folder::read_lines(folders.product_folder() + "DD1/info.txt").join('|').toStdString(),
              golden.join('|').toStdString());

    // A fresh device is read, so values that match can only come from the file or the defaults.
    deposition_device read;
    read.name = "DD1";
    read.initialize(product);
    EXPECT_EQ(read.left, 12.5f);
    EXPECT_EQ(read.top, 0.1f);
    EXPECT_EQ(read.width, 3.0f);
    EXPECT_EQ(read.height, 4.0f);
    EXPECT_EQ(read.bk_color, rgb_color(200, 200, 255)) << "colours are not read";
    EXPECT_EQ(read.my_vn, "VN1");
    ASSERT_EQ(read.the_parameters.size(), 2u);
    const a_parameter& rs = *read.the_parameters[0];
    EXPECT_EQ(rs.name, "Rs");
    // The file holds "-0.00", so the small negative limit is lost in the round trip.
    EXPECT_EQ(rs.tolerated_min, 0.0f);
    EXPECT_EQ(rs.permanent_target_value, 10.26f) << "to the written decimals";
    EXPECT_EQ(rs.tolerated_max, 12345678.0f);
    EXPECT_EQ(rs.temporary_target_set2_vn, "VN2");
    EXPECT_EQ(rs.temporary_target_value, 9.5f);
    EXPECT_EQ(read.the_parameters[1]->permanent_target_value, 250.0f);
    EXPECT_FALSE(QFile::exists(folders.product_folder() + "tovra_decimals.ini")) << "no table, none written";
}

TEST_F(coating_line_objects_test, device_keys_in_any_case_the_last_one_winning)
{
    // Left and parameter 1 are each given twice in different case, parameter 2 is left out, and
    // the second parameter 1 has unreadable numbers.
    folders.write_in_product("DD1/info.txt",
                             {"LEFT", "1", "left", "2", "Number of parameters", "3", "Parameter 1", "old", "1", "2",
                              "3", "parameter 1", "Rs", "x", "y", "z", "Parameter 3", "T", "0.5", "0.8", "0.9",
                              "Parameter 3 Temporary target value", "0.7"});
    deposition_device device;
    device.name = "DD1";
    device.initialize(product);
    EXPECT_EQ(device.left, 2.0f);
    EXPECT_EQ(device.top, 10.0f);
    EXPECT_EQ(device.my_vn, "---");
    // The size follows "Number of parameters", not the blocks found, so the absent parameter 2
    // still gets an entry and parameter 3 keeps index 2.
    ASSERT_EQ(device.the_parameters.size(), 3u);
    const a_parameter& rs = *device.the_parameters[0];
    EXPECT_EQ(rs.name, "Rs");
    EXPECT_EQ(rs.tolerated_min, 0.0f) << "unreadable numbers give 0, 1 and 2";
    EXPECT_EQ(rs.permanent_target_value, 1.0f);
    EXPECT_EQ(rs.tolerated_max, 2.0f);
    // A missing block and an unreadable one differ: here the limits are 0.5 and 1.5, above they
    // are 0 and 2.
    const a_parameter& missing = *device.the_parameters[1];
    EXPECT_TRUE(missing.name.isEmpty());
    EXPECT_EQ(missing.permanent_target_value, 1.0f);
    EXPECT_EQ(missing.tolerated_min, 0.5f) << "a missing key keeps the tolerated range";
    EXPECT_EQ(missing.tolerated_max, 1.5f);
    EXPECT_EQ(device.the_parameters[2]->temporary_target_value, 0.7f);
    EXPECT_EQ(device.the_parameters[2]->production_value, 0.8f);
}

TEST_F(coating_line_objects_test, decimals_table_follows_saved_devices_only_where_it_exists)
{
    deposition_device device;
    device.name = "DD1";
    auto p = std::make_unique<a_parameter>();
    p->name = "Rs";
    p->decimals = 3;
    device.the_parameters.push_back(std::move(p));

    const QString table = folders.product_folder() + "tovra_decimals.ini";
    folders.write_in_product("tovra_decimals.ini", {"Other\t1"});
    decimals_lookup.load_from_file(table);
    // The table in memory now knows "RS" with 5 decimals, while the device's parameter is spelled
    // "Rs" with 3. Saving finds the entry regardless of case, replaces its value and keeps its
    // spelling.
    decimals_lookup.add_vocabulary("RS", "5");
    device.save_settings("---");
    EXPECT_EQ(temporary_base_folder::read_lines(table), (QStringList{"Other\t1", "RS\t3"}));

    // The 1000 entries come to 5890 characters even without line ends: 10 of 4, 90 of 5 and 900 of
    // 6. That is above the limit of 5000.
    QStringList big;
    for (int i = 0; i < 1000; ++i)
        big << QStringLiteral("P%1\t2").arg(i);
    folders.write_in_product("tovra_decimals.ini", big);
    device.save_settings("---");
    // The entries in memory go too: the name returns in the device's spelling "Rs", not as the
    // earlier "RS".
    EXPECT_EQ(temporary_base_folder::read_lines(table), (QStringList{"Rs\t3"})) << "emptied above 5000 bytes";
}

TEST_F(coating_line_objects_test, optical_values_from_the_heads_last_file)
{
    coating_line line;
    // The device names VN1 as its head. The head itself is not among the line's objects, and its
    // results are found all the same.
    write_device("DD1", {{"Rs", "8", "10", "12"}, {"T", "0", "1", "2"}}, "VN1");
    folders.write_objects({"DD1"});
    line.initialize(product);
    // Both values start away from 0, so that an untouched value can be told from one reset to 0.
    line.parameter(0)->optical_value = 5.0f;
    line.parameter(1)->optical_value = 5.0f;
    line.update_status(product);
    EXPECT_EQ(line.parameter_value_optical(0), 5.0f) << "no last.txt: nothing changes";

    // The key differs in case from "Rs" and the number has a decimal comma; both are accepted. T
    // has no entry.
    folders.write_in_product("measurements/VN1/analyzed/last.txt", {"rs", "9,5", "x", "1"});
    line.update_status(product);
    EXPECT_EQ(line.parameter_value_optical(0), 9.5f);
    EXPECT_EQ(line.parameter_value_optical(1), 0.0f) << "a missing key gives 0";
}

TEST_F(coating_line_objects_test, panes_of_the_list)
{
    // The size of new panes comes from this file, so it has to be there before the first pane is
    // generated.
    folders.write("database/products/substrates/dimensions.txt", {"Height", "4", "Width", "2"});
    coating_line line;
    two_devices(line);
    QComboBox box;
    pane_list panes;
    panes.my_combobox = &box;
    panes.clear_objects();
    panes.center_panes = 10.0f;
    panes.maximum_number_of_panes_in_list = 20;
    // One pane more than the maximum is generated, so the oldest, "1", has to leave both the list
    // and the box.
    for (int i = 1; i <= 21; ++i)
        panes.generate_new_object(QString::number(i), line);
    ASSERT_EQ(panes.the_objects.size(), 20u);
    EXPECT_EQ(panes.the_objects.front().first, "2");
    // The box holds one entry more than the list: "All" stays first, ahead of the 20 panes.
    EXPECT_EQ(box.count(), 21);
    EXPECT_EQ(box.itemText(0), "All");
    EXPECT_EQ(box.itemText(1), "2");
    const pane& newest = *panes.the_objects.back().second;
    // The pane ends at 0, so its left is minus the width of 2. It is centred on 10 with a height
    // of 4, so its top is 10 - 4 / 2 = 8.
    EXPECT_EQ(newest.left, -2.0f);
    EXPECT_EQ(newest.top, 8.0f);
    ASSERT_EQ(newest.the_paras.size(), 5u);
    EXPECT_EQ(newest.the_paras[4]->name, "Haze");
    EXPECT_EQ(newest.the_paras[4]->permanent_target_value, 0.5f);
    // A pane starts without a production value, whereas the line's parameters start at their
    // target.
    EXPECT_EQ(newest.the_paras[4]->production_value, 0.0f);

    // Pane "5" is in the list but is not the newest, and its result goes to "21". The unknown name
    // "new" in the next call adds a pane, which then takes result 8.
    panes.update_pane_results("5", 7, line);
    panes.update_pane_results("new", 8, line);
    EXPECT_EQ(panes.the_objects.back().second->pane_results, std::vector<int64_t>{8});
    // The pane added by "new" is last now, so the former newest is one before it.
    const pane& twenty_first = *panes.the_objects[panes.the_objects.size() - 2].second;
    EXPECT_EQ(twenty_first.name, "21");
    EXPECT_EQ(twenty_first.pane_results, std::vector<int64_t>{7}) << "filed with the newest pane";
    // This number needs more than 32 bits, so result numbers have to be kept as 64-bit integers
    // throughout.
    panes.new_result_for_last_pane(int64_t(1) << 40);
    EXPECT_EQ(panes.the_objects.back().second->no_results, 2);

    QStringList info;
    panes.give_info(info);
    EXPECT_EQ(info.back(), "new   2 results");

    // A negative maximum means no limit: the list grows from 20 to 21 and nothing is dropped.
    panes.maximum_number_of_panes_in_list = -1;
    panes.generate_new_object("a", line);
    EXPECT_EQ(panes.the_objects.size(), 21u);
    panes.clear_objects();
    EXPECT_TRUE(panes.the_objects.empty());
    EXPECT_EQ(box.count(), 1);
    // The list is empty here, so there is no last pane to take the result; the call has to cope
    // with that.
    panes.new_result_for_last_pane(1);
    panes.maximum_number_of_panes_in_list = 0;
    panes.generate_new_object("b", line);
    panes.generate_new_object("c", line);
    ASSERT_EQ(panes.the_objects.size(), 1u) << "a maximum of 0 acts as 1";
    EXPECT_EQ(panes.the_objects.back().first, "c");
    // "All" and "c": the box followed the removal of "b".
    EXPECT_EQ(box.count(), 2);

    QStringList pane_info;
    pane p;
    p.name = "P1";
    p.copy_parameters(line);
    // The text shows three decimals, so 9.87654 appears as 9.877.
    p.the_paras[0]->production_value = 9.87654f;
    p.give_info(pane_info);
    EXPECT_EQ(pane_info.mid(0, 4),
              (QStringList{"P1", "Number of parameters: 5", "Rs", "    Actual value:    9.877    Target value:   10.000"}));
}

TEST_F(coating_line_objects_test, factory_dimensions_and_info)
{
    folders.write("database/factory/info.txt", {"Line 3", "Hall B"});
    factory missing;
    // The info lines are read on construction, before initialize is called.
    EXPECT_EQ(missing.info, (QStringList{"Line 3", "Hall B"}));
    missing.initialize("dimensions.txt");
    EXPECT_EQ(messages(),
              QStringList{"Factory: File " + folders.base() + "database/factory/dimensions.txt not found!"});
    EXPECT_TRUE(missing.info_file.isEmpty());

    // The file name differs in case from the one asked for and is still found. Only three keys are
    // given, two of them outside the range of a colour component.
    folders.write("database/factory/Dimensions.TXT", {"Width", "300", "BKcolor_G", "999", "Edgecolor_B", "-4"});
    factory f;
    f.initialize("dimensions.txt");
    EXPECT_EQ(f.width, 300.0f);
    EXPECT_EQ(f.height, 50.0f);
    EXPECT_EQ(f.bk_color, rgb_color(200, 255, 200)) << "components kept within 0..255";
    EXPECT_EQ(f.edge_color, rgb_color(100, 100, 0));
    f.height = 70.0f;
    f.save_settings("");
    // Saving goes back to the file under the spelling found, and writes every key, including those
    // it did not have before. The colours are written as kept, 255 and 0 instead of 999 and -4.
    EXPECT_EQ(temporary_base_folder::read_lines(folders.base() + "database/factory/Dimensions.TXT"),
              (QStringList{"Height", "70", "Width", "300", "BKcolor_R", "200", "BKcolor_G", "255", "BKcolor_B", "200",
                           "Edgecolor_R", "100", "Edgecolor_G", "100", "Edgecolor_B", "0"}));
}

TEST_F(coating_line_objects_test, pictures_follow_the_object)
{
    // The picture is found by the object's name. Its bytes are no real metafile, so the test also
    // shows that they are kept as they are, without being decoded.
    folders.write_bytes(folders.base() + "database/object_images/DD1.emf", "picture");
    deposition_device device;
    device.name = "DD1";
    device.initialize(product);
    ASSERT_TRUE(device.the_metafile.has_value());
    EXPECT_EQ(*device.the_metafile, QByteArray("picture"));

    deposition_device copy;
    device.copy_to(copy);
    EXPECT_EQ(copy.the_metafile, device.the_metafile);

    // After the change of name, saving writes the picture under the new name.
    device.name = "DD2";
    device.save_settings("---");
    EXPECT_TRUE(QFile::exists(folders.base() + "database/object_images/DD2.emf"));
    // Without a picture, saving has to remove the file as well; otherwise the old picture would
    // return at the next initialize.
    device.the_metafile.reset();
    device.save_settings("---");
    EXPECT_FALSE(QFile::exists(folders.base() + "database/object_images/DD2.emf"));
}

}  // namespace
