/*
 * Generates a synthetic head-office data set of stores, materials, store and delivery order lines,
 * stock reports and parameters, and hands every row to a RowSink. generate first builds the stores
 * and the materials and sends them. It then splits the requested order and stock row totals over a
 * grid of day-by-store cells by weight, and fills the cells day by day, reporting progress after
 * each day. Each part of the data draws from a Random of its own, made by Random::forPart from
 * options.seed and the part; each cell adds its own index as well. Parameters are sent last.
 * TeeSink copies each row to several sinks.
 */
#include "HeadOfficeData.h"

#include "Random.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace zrx::datagen {

// Hands the row to each sink in sinks_, in list order; the four add methods below do the same for
// their own row types.
void TeeSink::addStore(const StoreRow& row) {
    for (RowSink* sink : sinks_)
        sink->addStore(row);
}
void TeeSink::addMaterial(const MaterialRow& row) {
    for (RowSink* sink : sinks_)
        sink->addMaterial(row);
}
void TeeSink::addOrder(const OrderRow& row) {
    for (RowSink* sink : sinks_)
        sink->addOrder(row);
}
void TeeSink::addStock(const StockRow& row) {
    for (RowSink* sink : sinks_)
        sink->addStock(row);
}
void TeeSink::addParam(const ParamRow& row) {
    for (RowSink* sink : sinks_)
        sink->addParam(row);
}

DataSize DataSize::demo() {
    return {20, 300, 90, 43200, 21600};
}
DataSize DataSize::bench() {
    return {50, 5000, 365, 2000000, 1000000};
}

// The match ignores case, so "Demo" or "BENCH" also work; any other name gives std::nullopt.
std::optional<DataSize> DataSize::named(const QString& name) {
    if (name.compare(QLatin1String("demo"), Qt::CaseInsensitive) == 0)
        return demo();
    if (name.compare(QLatin1String("bench"), Qt::CaseInsensitive) == 0)
        return bench();
    return std::nullopt;
}

// The fixed parameter set that paramValues starts from when options.standardParams is set.
QList<std::pair<QString, QString>> standardParams() {
    return {{QStringLiteral("StoreID"), QStringLiteral("HQ")},
            {QStringLiteral("InputCustCount"), QStringLiteral("N")},
            {QStringLiteral("ShowTableTime"), QStringLiteral("N")},
            {QStringLiteral("SlipRemark"), QStringLiteral("總部物流中心")},
            {QStringLiteral("ProdAPP"), QStringLiteral("N")},
            {QStringLiteral("PrintRptSum"), QStringLiteral("N")},
            {QStringLiteral("UseNatecCard"), QStringLiteral("N")},
            {QStringLiteral("ShiftMatRpt"), QStringLiteral("N")}};
}

// Starts from the standard set if asked, then applies options.params in order. An id equal to an
// existing entry, ignoring case, replaces that entry in place and keeps its position, but takes
// the new id's spelling; any other id is appended. So a later duplicate in options.params wins,
// and ("storeid", "X") turns the first standard entry into ("storeid", "X").
QList<std::pair<QString, QString>> paramValues(const GeneratorOptions& options) {
    QList<std::pair<QString, QString>> values;
    if (options.standardParams)
        values = standardParams();
    for (const auto& [id, value] : options.params) {
        auto same = std::find_if(values.begin(), values.end(), [&id](const auto& entry) {
            return entry.first.compare(id, Qt::CaseInsensitive) == 0;
        });
        if (same != values.end())
            *same = {id, value};
        else
            values.append({id, value});
    }
    return values;
}

namespace {

// Parts of the data, each with a random source of its own.
enum Part : quint64 { StoresPart = 1, MaterialsPart, CellWeightsPart, CellPart, PopularityPart };

// ---- The material catalogue ---------------------------------------------------------------------

struct BaseMaterial {
    const char* name;
    // A letter from 'A' to 'I'; packingOf uses type - 'A' as the row of kPackings, and the sort in
    // makeMaterials orders by it.
    char type;
    const char* unit;
    bool halves;  // the unit allows half quantities (weights)
    // Multiplied by a random factor in makeMaterials and rounded to a tenth to give the master
    // price.
    int price;    // typical price of a unit
    int maxOrder; // typical largest order of a day
};

// Material types: A meat and seafood, B vegetables and fruit, C dairy and eggs, D dry goods,
// E sauces and seasoning, F frozen food, G drinks, H packaging, I cleaning.
const BaseMaterial kBases[] = {
    {"雞腿肉", 'A', "公斤", true, 150, 12},  {"雞胸肉", 'A', "公斤", true, 120, 10},
    {"豬里肌", 'A', "公斤", true, 180, 8},   {"豬五花", 'A', "公斤", true, 200, 8},
    {"梅花肉片", 'A', "包", false, 160, 10}, {"牛腱", 'A', "公斤", true, 420, 5},
    {"牛小排", 'A', "盒", false, 680, 4},    {"培根", 'A', "包", false, 135, 8},
    {"火腿片", 'A', "包", false, 98, 10},    {"香腸", 'A', "包", false, 120, 8},
    {"鮮蝦仁", 'A', "包", false, 260, 6},    {"鯛魚片", 'A', "包", false, 190, 6},
    {"鮭魚排", 'A', "片", false, 95, 20},    {"花枝圈", 'A', "包", false, 150, 6},
    {"魚丸", 'A', "包", false, 85, 10},      {"高麗菜", 'B', "公斤", true, 35, 20},
    {"洋蔥", 'B', "公斤", true, 28, 20},     {"紅蘿蔔", 'B', "公斤", true, 30, 15},
    {"馬鈴薯", 'B', "公斤", true, 38, 20},   {"青蔥", 'B', "公斤", true, 90, 5},
    {"大蒜", 'B', "公斤", true, 120, 4},     {"生菜", 'B', "公斤", true, 60, 10},
    {"番茄", 'B', "公斤", true, 55, 10},     {"小黃瓜", 'B', "公斤", true, 48, 8},
    {"玉米粒", 'B', "罐", false, 32, 24},    {"香菇", 'B', "包", false, 150, 6},
    {"檸檬", 'B', "個", false, 8, 60},       {"蘋果", 'B', "箱", false, 900, 3},
    {"香蕉", 'B', "公斤", true, 40, 10},     {"鳳梨", 'B', "個", false, 65, 12},
    {"鮮奶", 'C', "瓶", false, 95, 30},      {"鮮奶油", 'C', "瓶", false, 180, 12},
    {"奶油", 'C', "條", false, 75, 12},      {"起司片", 'C', "包", false, 145, 10},
    {"優格", 'C', "盒", false, 60, 20},      {"雞蛋", 'C', "箱", false, 520, 4},
    {"蛋液", 'C', "桶", false, 380, 4},      {"煉乳", 'C', "罐", false, 55, 12},
    {"奶精球", 'C', "包", false, 110, 8},    {"白米", 'D', "包", false, 650, 6},
    {"麵粉", 'D', "袋", false, 420, 5},      {"白砂糖", 'D', "包", false, 60, 12},
    {"義大利麵", 'D', "包", false, 85, 15},  {"烏龍麵", 'D', "包", false, 45, 30},
    {"冬粉", 'D', "包", false, 38, 10},      {"麵包粉", 'D', "包", false, 70, 6},
    {"太白粉", 'D', "包", false, 45, 6},     {"燕麥片", 'D', "包", false, 120, 5},
    {"紅豆", 'D', "包", false, 95, 5},       {"花生", 'D', "包", false, 110, 5},
    {"芝麻", 'D', "包", false, 80, 4},       {"醬油", 'E', "桶", false, 320, 4},
    {"沙拉油", 'E', "桶", false, 560, 4},    {"香油", 'E', "瓶", false, 150, 6},
    {"烏醋", 'E', "瓶", false, 55, 8},       {"番茄醬", 'E', "桶", false, 280, 4},
    {"美乃滋", 'E', "包", false, 130, 10},   {"黑胡椒粉", 'E', "罐", false, 160, 5},
    {"鹽", 'E', "包", false, 25, 10},        {"味精", 'E', "包", false, 65, 5},
    {"沙茶醬", 'E', "罐", false, 95, 6},     {"辣椒醬", 'E', "瓶", false, 70, 6},
    {"咖哩塊", 'E', "盒", false, 140, 6},    {"蠔油", 'E', "瓶", false, 85, 6},
    {"糖漿", 'E', "瓶", false, 110, 10},     {"薯條", 'F', "包", false, 210, 12},
    {"雞塊", 'F', "包", false, 240, 10},     {"水餃", 'F', "包", false, 180, 10},
    {"餛飩", 'F', "包", false, 160, 8},      {"冷凍玉米", 'F', "包", false, 75, 8},
    {"冷凍三色豆", 'F', "包", false, 70, 8}, {"蔥油餅", 'F', "包", false, 120, 10},
    {"包子", 'F', "包", false, 150, 10},     {"冰淇淋", 'F', "桶", false, 480, 4},
    {"冷凍麵條", 'F', "包", false, 90, 12},  {"紅茶包", 'G', "盒", false, 220, 6},
    {"綠茶葉", 'G', "包", false, 350, 4},    {"咖啡豆", 'G', "包", false, 520, 4},
    {"可樂糖漿", 'G', "桶", false, 1500, 2}, {"礦泉水", 'G', "箱", false, 160, 10},
    {"柳橙汁", 'G', "瓶", false, 85, 20},    {"豆漿", 'G', "瓶", false, 45, 24},
    {"珍珠粉圓", 'G', "包", false, 95, 10},  {"椰果", 'G', "罐", false, 75, 8},
    {"紙杯", 'H', "條", false, 55, 20},      {"杯蓋", 'H', "條", false, 40, 20},
    {"吸管", 'H', "包", false, 35, 15},      {"外帶餐盒", 'H', "條", false, 120, 15},
    {"塑膠袋", 'H', "包", false, 60, 10},    {"餐巾紙", 'H', "包", false, 45, 20},
    {"免洗筷", 'H', "包", false, 70, 10},    {"湯匙", 'H', "包", false, 50, 10},
    {"保鮮膜", 'H', "捲", false, 85, 6},     {"鋁箔紙", 'H', "捲", false, 95, 4},
    {"封口膜", 'H', "捲", false, 650, 2},    {"紙袋", 'H', "包", false, 80, 10},
    {"洗碗精", 'I', "桶", false, 260, 3},    {"漂白水", 'I', "桶", false, 180, 3},
    {"抹布", 'I', "包", false, 60, 5},       {"垃圾袋", 'I', "包", false, 75, 8},
    {"手套", 'I', "盒", false, 95, 6},       {"拖把", 'I', "支", false, 150, 2},
    {"菜瓜布", 'I', "包", false, 40, 5},     {"酒精", 'I', "瓶", false, 110, 6},
    {"洗手乳", 'I', "瓶", false, 130, 4},
};

// Index 0 leaves the base name alone; makeMaterials adds 0.3 to the price factor for indexes 1 and
// 4.
const char* const kPrefixes[] = {"",       "特級", "精選",   "台灣",   "進口",
                                 "業務用", "經濟", "大包裝", "小包裝", "商用"};
// Pack sizes and cuts, by material type (A to I).
const char* const kPackings[9][7] = {
    {"", "(切片)", "(切丁)", "(去骨)", "(1kg)", "(500g)", "(3kg)"},
    {"", "(切絲)", "(切丁)", "(去皮)", "(1kg)", "(3kg)", "(10入)"},
    {"", "(1L)", "(2L)", "(500ml)", "(10入)", "(30入)", "(1kg)"},
    {"", "(1kg)", "(3kg)", "(5kg)", "(20kg)", "(500g)", "(10入)"},
    {"", "(500ml)", "(1L)", "(3L)", "(18L)", "(1kg)", "(5kg)"},
    {"", "(1kg)", "(2kg)", "(3kg)", "(20入)", "(50入)", "(100入)"},
    {"", "(500ml)", "(1L)", "(2L)", "(20入)", "(100入)", "(1kg)"},
    {"", "(小)", "(中)", "(大)", "(50入)", "(100入)", "(1000入)"},
    {"", "(1L)", "(4L)", "(20L)", "(10入)", "(50入)", "(大)"},
};
// packing runs from 0 to 6; entry 0 is empty, so the name and spec then carry no pack size.
const char* packingOf(const BaseMaterial& base, int packing) {
    return kPackings[base.type - 'A'][packing];
}

// Imported goods whose names hold an apostrophe.
const BaseMaterial kBrandGoods[] = {
    {"Hershey's巧克力醬", 'E', "瓶", false, 210, 6}, {"Lay's洋芋片", 'D', "箱", false, 540, 3},
    {"Kellogg's玉米脆片", 'D', "盒", false, 165, 6}, {"Campbell's濃湯", 'F', "罐", false, 75, 12},
    {"Smucker's草莓果醬", 'E', "瓶", false, 190, 6}, {"Reese's花生醬", 'E', "罐", false, 230, 4},
};

// Names the stores order or book that the master does not hold.
const char* const kUnlistedNames[] = {"門市自購-冰塊", "臨時採購-九層塔", "試賣品-芒果冰沙"};

// ---- Stores -------------------------------------------------------------------------------------

const char* const kCities[] = {"台北", "新北", "基隆", "桃園", "新竹", "台中", "彰化",
                               "嘉義", "台南", "高雄", "屏東", "宜蘭", "花蓮"};
// Zone of each city above.
const char* const kCityZones[] = {"Z01", "Z01", "Z01", "Z01", "Z01", "Z02", "Z02",
                                  "Z03", "Z03", "Z03", "Z03", "Z04", "Z04"};
const char* const kBranches[] = {"忠孝", "中山", "民生", "復興", "光復", "中正", "仁愛", "信義", "文化",
                                 "成功", "民權", "建國", "和平", "自由", "博愛", "中華", "站前", "公園"};
// Given to the hidden stores from the last store backwards, cycling when there are more hidden
// stores than names.
const char* const kHiddenStoreNames[] = {"教育訓練中心", "測試門市", "已結業門市"};
const char* const kSurnames[] = {"陳", "林", "黃", "張", "李", "王", "吳",
                                 "劉", "蔡", "楊", "許", "鄭", "謝", "郭"};
const char* const kGivenNames[] = {"志明", "淑芬", "建宏", "美玲", "俊傑", "雅婷", "家豪",
                                   "怡君", "冠宇", "佳穎", "宗翰", "詩涵", "承恩", "欣怡"};

// Every name and literal table in this file is UTF-8, so all of them go through here.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QDateTime at(const QDate& day, int hour, int minute, int second = 0) {
    return QDateTime(day, QTime(hour, minute, second));
}

// The minute and second are drawn with between(0, 59); the hour comes from the given bounds.
QDateTime randomTime(Random& random, const QDate& day, int fromHour, int toHour) {
    return at(day, random.between(fromHour, toHour), random.between(0, 59), random.between(0, 59));
}

// halves and maxOrder are copied from the base and drive randomQuantity and step.
struct Material {
    MaterialRow row;
    bool halves = false;
    int maxOrder = 1;
};

struct Store {
    StoreRow row;
    double size = 1.0; // how much the store orders, relative to the others
};

// Builds the store master. For 20 stores, hidden is 2 and digits is 2, so the IDs run from S01 to
// S20, and S20 and S19 get zone XXX with kHiddenStoreNames[0] and [1]. For 100 stores, IDs take
// three digits and 10 stores are hidden. A single store has none hidden. Only visible store names
// are kept unique; hidden names may repeat.
QList<Store> makeStores(const GeneratorOptions& options, const QDate& firstDay) {
    Random random = Random::forPart(options.seed, StoresPart);
    const int count = options.size.stores;
    const int hidden = count < 2 ? 0 : std::max(1, count / 10);
    const int digits = count < 100 ? 2 : 3;
    QList<Store> stores;
    QSet<QString> names;
    QHash<QString, int> nextListNo;
    for (int i = 0; i < count; ++i) {
        Store store;
        StoreRow& row = store.row;
        // The arg field width is a minimum, so from store 1000 on the IDs simply grow longer.
        row.storeId = QStringLiteral("S%1").arg(i + 1, digits, 10, QLatin1Char('0'));
        if (i >= count - hidden) {
            // The last stores of the chain are not shops: zone XXX keeps them out of every list.
            row.zoneNo = QStringLiteral("XXX");
            row.storeName = text(kHiddenStoreNames[(count - 1 - i) % std::size(kHiddenStoreNames)]);
            store.size = 0.3;
        } else {
            const int city = int(random.below(std::size(kCities)));
            row.zoneNo = text(kCityZones[city]);
            // If city plus branch is taken, a second name with a random city and the store's own
            // number is tried; the loop repeats until the name is free.
            do {
                row.storeName = text(kCities[city]) + text(random.pick(kBranches)) + QStringLiteral("店");
                if (names.contains(row.storeName))
                    row.storeName = text(kCities[int(random.below(std::size(kCities)))]) +
                                    text(random.pick(kBranches)) + QString::number(i + 1) +
                                    QStringLiteral("店");
            } while (names.contains(row.storeName));
            names.insert(row.storeName);
            store.size = 0.6 + random.unit() * 0.8;
        }
        row.storeMgr = text(random.pick(kSurnames)) + text(random.pick(kGivenNames));
        // A leading 0 and one digit from 2 to 8, a dash, then a seven-digit number.
        row.tel = QStringLiteral("0%1-%2").arg(random.between(2, 8)).arg(random.between(2000000, 8999999));
        // For a visible store, the first two characters are its city, since every city in kCities
        // has two characters.
        row.address =
            row.storeName.left(2) +
            QStringLiteral("市%1路%2號").arg(text(random.pick(kBranches))).arg(random.between(1, 300));
        // fileDate lies 400 to 2000 days before the first day and updDate 1 to 300 days before it,
        // so updDate is always the later of the two.
        row.fileDate = randomTime(random, firstDay.addDays(-random.between(400, 2000)), 9, 17);
        row.updDate = randomTime(random, firstDay.addDays(-random.between(1, 300)), 9, 17);
        stores << store;
    }
    // List numbers within a zone, in steps of ten, in an order of their own (not the ID order).
    QList<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    random.shuffle(order);
    // Each zone has its own counter starting at zero, so in shuffled order the first store of a
    // zone gets 10, the next 20; the hidden stores are numbered within zone XXX.
    for (int i : order) {
        int& next = nextListNo[stores[i].row.zoneNo];
        next += 10;
        stores[i].row.listNo = next;
    }
    return stores;
}

// Builds the material master from every base, prefix and packing combination. The combinations are
// shuffled, the first `plain` of them are kept, and these are sorted by type, base, prefix and
// packing, so numbers rise in that order within a type. For 300 materials: brands = min(6, 15) =
// 6, repeats = max(2, 0) = 2, plain = 292. Below 40 there are no repeats. If count exceeds the
// combinations, plain is capped and fewer materials come back.
QList<Material> makeMaterials(const GeneratorOptions& options, const QDate& firstDay) {
    Random random = Random::forPart(options.seed, MaterialsPart);
    const int count = options.size.materials;
    struct Choice {
        int base, prefix, packing;
    };
    QList<Choice> choices;
    for (int base = 0; base < int(std::size(kBases)); ++base)
        for (int prefix = 0; prefix < int(std::size(kPrefixes)); ++prefix)
            for (int packing = 0; packing < int(std::size(kPackings[0])); ++packing)
                choices.append({base, prefix, packing});
    random.shuffle(choices);
    // A few goods with an apostrophe in the name, and a few master rows that repeat the name of
    // another row (an old number kept beside the new one).
    const int brands = std::min<int>(int(std::size(kBrandGoods)), count / 20);
    const int repeats = count < 40 ? 0 : std::max(2, count / 500);
    const int plain = std::min<int>(count - brands - repeats, int(choices.size()));
    choices.resize(plain);
    std::sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) {
        return std::tie(kBases[a.base].type, a.base, a.prefix, a.packing) <
               std::tie(kBases[b.base].type, b.base, b.prefix, b.packing);
    });

    QList<Material> materials;
    QHash<QChar, int> nextNumber;
    // matNo is the type letter plus a four-digit counter per type, so the first A row is A0001.
    // Brand goods continue their type's counter after the plain rows.
    auto add = [&](const BaseMaterial& base, const QString& name, const QString& packing, double priceFactor) {
        Material material;
        MaterialRow& row = material.row;
        row.matType = QString(QLatin1Char(base.type));
        row.matNo =
            row.matType + QStringLiteral("%1").arg(++nextNumber[row.matType[0]], 4, 10, QLatin1Char('0'));
        row.matName = name;
        row.matUnit = text(base.unit);
        row.matSpec = packing;
        // Rounded to tenths: price 150 with factor 1.13 gives llround(1695) * 100 = 169500
        // thousandths, that is 169.5.
        row.matPrice = Quantity::fromThousandths(qint64(std::llround(base.price * priceFactor * 10.0)) * 100);
        row.fileDate = randomTime(random, firstDay.addDays(-random.between(100, 1500)), 9, 18);
        row.updDate = row.fileDate.addDays(random.between(0, 90));
        material.halves = base.halves;
        material.maxOrder = base.maxOrder;
        materials << material;
    };
    for (const Choice& choice : choices) {
        const BaseMaterial& base = kBases[choice.base];
        // A factor from 0.8 to 1.2, raised by 0.3 for prefixes 1 and 4.
        const double factor =
            0.8 + 0.4 * random.unit() + (choice.prefix == 1 || choice.prefix == 4 ? 0.3 : 0.0);
        const QString packing = text(packingOf(base, choice.packing));
        add(base, text(kPrefixes[choice.prefix]) + text(base.name) + packing, packing, factor);
    }
    for (int i = 0; i < brands; ++i)
        add(kBrandGoods[i], text(kBrandGoods[i].name), QString(), 1.0);
    // Repeats copy randomly chosen materials, plain or brand, keeping name, price and dates. Each
    // gets a number of the type, a 9 and a three-digit count, such as A9001, and its spec is
    // replaced.
    QList<qsizetype> originals(materials.size());
    for (qsizetype i = 0; i < originals.size(); ++i)
        originals[i] = i;
    random.shuffle(originals);
    for (int i = 0; i < repeats && i < originals.size(); ++i) {
        Material copy = materials[originals[i]];
        copy.row.matNo = copy.row.matType + QStringLiteral("9%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        copy.row.matSpec = QStringLiteral("舊料號");
        materials << copy;
    }
    return materials;
}

// ---- Orders and stock reports --------------------------------------------------------------------

// Splits a total over cells in proportion to their weights, exactly (the parts add up to the total).
QList<qint64> shares(const QList<double>& weights, qint64 total) {
    // Cell i gets the rounded running share minus what earlier cells got, and the last cell takes
    // the rest, so the parts add up to total. Weights {1, 1, 1} with total 10: 3.33 rounds to 3,
    // giving 3; 6.67 rounds to 7, giving 4; the last gets 10 - 7 = 3.
    double sum = 0;
    for (double weight : weights)
        sum += weight;
    QList<qint64> result(weights.size());
    double running = 0;
    qint64 given = 0;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        running += weights[i];
        const qint64 upTo =
            i + 1 == weights.size() ? total : qint64(std::floor(running / sum * double(total) + 0.5));
        result[i] = std::max<qint64>(0, upTo - given);
        given += result[i];
    }
    return result;
}

// In steps of 0.5 for weighed goods and whole units otherwise. With maxOrder 12 and halves set,
// steps run from 1 to 24, so quantities run from 0.5 to 12.0. A maxOrder below 1 is treated as 1.
Quantity randomQuantity(Random& random, const Material& material) {
    const int steps = random.between(1, std::max(1, material.maxOrder) * (material.halves ? 2 : 1));
    return Quantity::fromThousandths(qint64(steps) * (material.halves ? 500 : 1000));
}

// The smallest change of quantity the cell code uses when it trims, raises, returns or scraps.
Quantity step(const Material& material) {
    return Quantity::fromThousandths(material.halves ? 500 : 1000);
}

// Shared state of one generate call; cell reads the quotas and popularity and adds to progress.
// options and sink are references, so they must outlive the run.
struct Generation {
    const GeneratorOptions& options;
    RowSink& sink;
    QList<Store> stores;
    QList<Material> materials;
    QList<int> popularity; // material indexes, most ordered first
    QDate firstDay;
    // Filled by shares from weights built day by day and store by store, which matches this
    // indexing.
    QList<qint64> orderQuota, stockQuota; // per cell: day * stores + store
    Progress progress;

    // Raising the draw to the power 1.8 favours the front of popularity; the store's offset of 7
    // per index gives each store a different favourite set. With 300 materials and a draw of 0.5,
    // rank is 86, and store 2 takes position (86 + 14) % 300 = 100.
    const Material& popularMaterial(Random& random, int storeIndex) {
        const qsizetype count = popularity.size();
        const qsizetype rank = qsizetype(std::pow(random.unit(), 1.8) * double(count));
        return materials[popularity[(rank + storeIndex * 7) % count]];
    }

    // Materials of one store's day, different from each other while the master has enough.
    QList<const Material*> pickMaterials(Random& random, int storeIndex, qint64 wanted,
                                         QSet<const Material*>& used) {
        QList<const Material*> picked;
        for (qint64 i = 0; i < wanted; ++i) {
            const Material* material = &popularMaterial(random, storeIndex);
            for (int attempt = 0; used.contains(material) && attempt < 50; ++attempt)
                material = &popularMaterial(random, storeIndex);
            if (used.contains(material) && used.size() < materials.size()) {
                for (const Material& other : materials)
                    if (!used.contains(&other)) {
                        material = &other;
                        break;
                    }
            }
            used.insert(material);
            picked << material;
        }
        return picked;
    }

    // A quota of 7 order rows gives 4 store lines and 3 delivery lines. The cell always writes
    // exactly its quota of order rows and of stock rows.
    void cell(int dayIndex, int storeIndex) {
        const qsizetype index = qsizetype(dayIndex) * stores.size() + storeIndex;
        Random random = Random::forPart(options.seed, CellPart, quint64(index));
        const QDate day = firstDay.addDays(dayIndex);
        const StoreRow& store = stores[storeIndex].row;
        const qint64 orderRows = orderQuota[index];
        const qint64 storeLines = (orderRows + 1) / 2;
        const qint64 deliveryLines = orderRows - storeLines;

        QSet<const Material*> used;
        const QList<const Material*> ordered = pickMaterials(random, storeIndex, storeLines, used);

        // The store's own order lines; one order a day, or two for a busy day.
        const QString dayCode = day.toString(QStringLiteral("yyMMdd"));
        const bool twoOrders = storeLines > 3 && random.chance(0.3);
        struct Line {
            OrderRow row;
            const Material* material;
        };
        QList<Line> lines;
        for (qsizetype i = 0; i < ordered.size(); ++i) {
            const Material& material = *ordered[i];
            OrderRow row;
            row.storeId = store.storeId;
            row.orderDate = day;
            row.orderNo =
                store.storeId + dayCode +
                (twoOrders && i >= ordered.size() / 2 ? QStringLiteral("02") : QStringLiteral("01"));
            row.matNo = material.row.matNo;
            row.matName = material.row.matName;
            row.matPrice = material.row.matPrice;
            row.qty = randomQuantity(random, material);
            // The odd cases are tried in turn, each only if the earlier one missed: a zero
            // quantity with a remark, a negative quantity of 1 to 5, or an unlisted name with an
            // empty number and zero price.
            if (random.chance(0.003)) {
                row.qty = Quantity();
                row.remark = QStringLiteral("取消");
            } else if (random.chance(0.002)) {
                row.qty = -Quantity(random.between(1, 5));
                row.remark = QStringLiteral("退貨");
            } else if (random.chance(0.003)) {
                row.matNo.clear();
                row.matName = text(random.pick(kUnlistedNames));
                row.matPrice = Quantity();
                row.remark = QStringLiteral("門市自行採購");
            }
            row.fileDate = randomTime(random, day, 7, 11);
            row.updDate = row.fileDate;
            lines.append({row, &material});
        }

        // Head office's delivery order of the day: what was ordered (now and then less or more),
        // then materials head office sends of its own accord.
        QList<OrderRow> deliveries;
        QList<const Material*> delivered; // the material of each delivery row
        // right(3) of a short ID such as S07 is the whole ID.
        const QString deliveryNo = QStringLiteral("ZRX") + dayCode + store.storeId.right(3);
        const QDateTime deliveryTime = randomTime(random, day, 13, 16);
        // Appends one delivery row with its material. Rarely the quantity is zeroed, or replaced
        // by minus one step, each with a remark.
        auto delivery = [&](const Material& material, Quantity qty) {
            OrderRow row;
            row.storeId = store.storeId;
            row.orderDate = day;
            row.orderNo = deliveryNo;
            row.matNo = material.row.matNo;
            row.matName = material.row.matName;
            row.matPrice = material.row.matPrice;
            row.qty = qty;
            if (random.chance(0.001)) {
                row.qty = Quantity();
                row.remark = QStringLiteral("缺貨");
            } else if (random.chance(0.002)) {
                row.qty = -step(material);
                row.remark = QStringLiteral("退回總部");
            }
            row.fileDate = deliveryTime;
            row.updDate = deliveryTime;
            deliveries << row;
            delivered << &material;
        };
        // Delivers store lines until the delivery quota is reached. It skips non-positive
        // quantities, unlisted lines and an 8% chance. A roll under 0.12 trims one step when the
        // quantity exceeds a step. Otherwise a roll under 0.20 adds a step. The store line then
        // takes the delivery row's final quantity as sQty.
        for (Line& line : lines) {
            if (deliveries.size() >= deliveryLines)
                break;
            if (line.row.qty <= Quantity() || line.row.matNo.isEmpty() || !random.chance(0.92))
                continue;
            Quantity qty = line.row.qty;
            const double roll = random.unit();
            if (roll < 0.12 && qty > step(*line.material))
                qty = qty - step(*line.material);
            else if (roll < 0.20)
                qty = qty + step(*line.material);
            delivery(*line.material, qty);
            line.row.sQty = deliveries.back().qty;
            line.row.sendDate = day;
            line.row.updDate = deliveryTime;
        }
        // Pads with materials the store did not order, so the delivery count equals deliveryLines
        // exactly.
        if (deliveries.size() < deliveryLines) {
            const QList<const Material*> extra =
                pickMaterials(random, storeIndex, deliveryLines - deliveries.size(), used);
            for (const Material* material : extra)
                delivery(*material, randomQuantity(random, *material));
        }

        // Store lines go out only now, after the delivery loop has set their sQty, sendDate and
        // updDate.
        for (const Line& line : lines)
            sink.addOrder(line.row);
        for (const OrderRow& row : deliveries)
            sink.addOrder(row);
        progress.orderRows += orderRows;

        // Stock reports: the deliveries received (flag D), then the store's own purchases (P),
        // transfers from other stores (T) and stock adjustments (A).
        const qint64 stockRows = stockQuota[index];
        // The share kept for purchases, transfers and adjustments, at 8% rounded: with 12 stock
        // rows, others is 1, so at most 11 rows are received deliveries.
        const qint64 others = std::min<qint64>(stockRows, qint64(std::llround(double(stockRows) * 0.08)));
        const QDateTime reportTime = randomTime(random, day, 18, 22);
        // The opening quantity dates from the day before, at 0 to 5 for unlisted goods. saleQty
        // takes 30 to 90 percent of the whole part of available, in whole units: 7.5 available at
        // 50% gives 7 * 50 / 100 = 3. Only T rows carry sInQty and only A rows an adjustment from
        // -3 to 3.
        auto stockRow = [&](const QString& matName, const QString& flag, Quantity inQty,
                            const Material* material) {
            StockRow row;
            row.storeId = store.storeId;
            row.scDate = day;
            row.scFlag = flag;
            row.matName = matName;
            row.inQty = inQty;
            row.bbDate = day.addDays(-1);
            row.bbQty = material ? randomQuantity(random, *material) : Quantity(random.between(0, 5));
            row.sInQty = flag == QLatin1String("T") ? inQty : Quantity();
            row.sOutQty = Quantity();
            row.soQty = Quantity();
            const Quantity available = row.bbQty + inQty;
            row.saleQty = Quantity::fromThousandths(available.wholePart() * random.between(30, 90) / 100 * 1000);
            row.adjustQty = flag == QLatin1String("A") ? Quantity(random.between(-3, 3)) : Quantity();
            row.scQty = available - row.saleQty - row.scrapQty + row.adjustQty;
            row.fileDate = reportTime;
            row.updDate = reportTime;
            return row;
        };
        qint64 received = 0;
        for (qsizetype i = 0; i < deliveries.size() && received < stockRows - others; ++i) {
            const OrderRow& row = deliveries[i];
            const Material& material = *delivered[i];
            // Zeroed and returned deliveries are not received.
            if (row.qty <= Quantity())
                continue;
            Quantity inQty = row.qty;
            Quantity scrap;
            // A 5% chance of one broken step, which is kept out of inQty and recorded as scrap
            // with a remark.
            if (random.chance(0.05) && inQty > step(material)) {
                scrap = step(material);
                inQty = inQty - scrap;
            }
            StockRow stock = stockRow(row.matName, QStringLiteral("D"), inQty, &material);
            if (!scrap.isZero()) {
                stock.scrapQty = scrap;
                stock.scQty = stock.scQty - scrap;
                stock.remark = QStringLiteral("運送破損");
            }
            sink.addStock(stock);
            ++received;
        }
        // Fills the quota after the received rows. A roll under 0.05 is an unlisted purchase of 1
        // to 10; under 0.6 a purchase; under 0.85 a transfer; the rest are adjustments with no
        // incoming quantity.
        for (qint64 i = received; i < stockRows; ++i) {
            const double roll = random.unit();
            if (roll < 0.05) {
                sink.addStock(stockRow(text(random.pick(kUnlistedNames)), QStringLiteral("P"),
                                       Quantity(random.between(1, 10)), nullptr));
                continue;
            }
            const Material& material = popularMaterial(random, storeIndex);
            if (roll < 0.6)
                sink.addStock(stockRow(material.row.matName, QStringLiteral("P"),
                                       randomQuantity(random, material), &material));
            else if (roll < 0.85)
                sink.addStock(stockRow(material.row.matName, QStringLiteral("T"),
                                       randomQuantity(random, material), &material));
            else
                sink.addStock(stockRow(material.row.matName, QStringLiteral("A"), Quantity(), &material));
        }
        progress.stockRows += stockRows;
    }
};

} // namespace

// Without a valid endDate the run ends yesterday. The first day is days - 1 before the end, and a
// nonpositive size.days still spans one day. With no stores, no materials or no days, only the
// masters and parameters are written.
void generate(const GeneratorOptions& options, RowSink& sink,
              const std::function<void(const Progress&)>& progress) {
    const DataSize& size = options.size;
    const QDate endDate = options.endDate.isValid() ? options.endDate : QDate::currentDate().addDays(-1);
    // The braces follow Generation's member order; the first day must be known before the masters
    // are built, since their dates count back from it.
    Generation run{options, sink, {}, {}, {}, endDate.addDays(1 - std::max(1, size.days)), {}, {}, {}};
    run.stores = makeStores(options, run.firstDay);
    run.materials = makeMaterials(options, run.firstDay);
    for (const Store& store : run.stores)
        sink.addStore(store.row);
    for (const Material& material : run.materials)
        sink.addMaterial(material.row);

    if (!run.stores.isEmpty() && !run.materials.isEmpty() && size.days > 0) {
        Random random = Random::forPart(options.seed, PopularityPart);
        for (int i = 0; i < run.materials.size(); ++i)
            run.popularity << i;
        random.shuffle(run.popularity);

        // How busy each store's day is: the store's size, the day of the week, and chance.
        Random weights = Random::forPart(options.seed, CellWeightsPart);
        QList<double> cellWeights;
        for (int day = 0; day < size.days; ++day) {
            const int weekday = run.firstDay.addDays(day).dayOfWeek();
            // Qt numbers Monday as 1, so Mondays weigh 0.8, Friday to Sunday 1.2, and other days
            // 1.0; each cell also gets a random factor from 0.85 to 1.15.
            const double dayFactor = weekday == 1 ? 0.8 : weekday >= 5 ? 1.2 : 1.0;
            for (const Store& store : run.stores)
                cellWeights << store.size * dayFactor * (0.85 + 0.3 * weights.unit());
        }
        // Both totals use the same weights, so a busy cell gets more order rows and more stock
        // rows.
        run.orderQuota = shares(cellWeights, size.orderRows);
        run.stockQuota = shares(cellWeights, size.stockRows);
        run.progress.orderTotal = size.orderRows;
        run.progress.stockTotal = size.stockRows;
        for (int day = 0; day < size.days; ++day) {
            for (int store = 0; store < run.stores.size(); ++store)
                run.cell(day, store);
            if (progress)
                progress(run.progress);
        }
    }

    // All parameters share one time, 09:00 thirty days before the first day.
    const QDateTime paramTime = at(run.firstDay.addDays(-30), 9, 0);
    for (const auto& [id, value] : paramValues(options))
        sink.addParam({id, value, paramTime, paramTime});
}

} // namespace zrx::datagen
