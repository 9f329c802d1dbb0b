#pragma once
// What the content benchmarks share: office text as clerks write it, a
// generator of documents of a few kinds (contracts, minutes, personnel,
// finance, works, safety), each with its own words among the common ones,
// English words and numbers, broken into lines and paragraphs.

#include "bench_archive.h"

#include <string>

namespace mx::bench {

// The words of one kind of document, the frequent ones first.
inline const std::vector<std::vector<std::string>>& TopicWords()
{
    static const std::vector<std::vector<std::string>> topics = {
        {"合同", "甲方", "乙方", "双方", "约定", "条款", "付款", "交付", "验收", "期限", "金额", "人民币", "签字", "盖章",
         "赔偿", "违约", "争议", "仲裁", "解除", "生效", "附件", "违约责任", "不可抗力", "保密", "知识产权", "contract"},
        {"会议", "纪要", "领导", "部门", "讨论", "决定", "安排", "落实", "通知", "参加", "主持", "议题", "汇报", "意见",
         "研究", "部署", "督办", "传达", "精神", "meeting", "agenda"},
        {"人事", "档案", "员工", "培训", "考核", "绩效", "工资", "福利", "保险", "招聘", "录用", "调动", "离职", "合同工",
         "劳动", "社保", "公积金", "职称", "评定", "manager"},
        {"财务", "预算", "决算", "发票", "报销", "审计", "资产", "成本", "费用", "收入", "支出", "凭证", "账户", "税务",
         "核算", "报表", "invoice", "budget", "Excel"},
        {"工程", "施工", "进度", "图纸", "设计", "变更", "监理", "质量", "材料", "设备", "安装", "调试", "竣工", "验收",
         "隐蔽", "混凝土", "钢筋", "project", "ISO9001"},
        {"安全", "生产", "事故", "应急", "预案", "演练", "检查", "隐患", "整改", "消防", "防护", "培训", "责任", "考核",
         "环境", "保护", "排放", "quality", "report"},
    };
    return topics;
}

inline const std::vector<std::string>& CommonWords()
{
    static const std::vector<std::string> words = {
        "的", "了", "在", "是", "和", "与", "对", "由", "将", "为", "所", "等", "个", "一", "中", "上", "下", "这",
        "有", "不", "也", "都", "就", "把", "工作", "按照", "根据", "关于", "进行", "完成", "提交", "及时", "认真",
        "积极", "有关", "相关", "其他", "以及", "并且", "但是", "如果", "应当", "不得", "可以", "必须", "已经", "正在",
        "我们", "他们", "公司", "单位", "要求", "情况", "问题", "原因", "措施", "效果", "年度", "季度", "本月", "方案",
        "管理", "制度", "规定", "执行", "组织", "协调", "审批", "申请", "批复", "文件", "说明", "总结", "计划"};
    return words;
}

// A word of the list, the first ones more often (about 1/rank).
inline const std::string& Zipf(ArchiveRandom& r, const std::vector<std::string>& words)
{
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        if (r.below(4) == 0)
            return words[i];
    }
    return words.back();
}

// A text of about bytes UTF-8 bytes, of one or two kinds of document.
inline std::string OfficeText(ArchiveRandom& r, size_t bytes)
{
    const auto& topics = TopicWords();
    const std::vector<std::string>& first = topics[size_t(r.below(int(topics.size())))];
    const std::vector<std::string>& second = r.below(3) == 0 ? topics[size_t(r.below(int(topics.size())))] : first;
    std::string text;
    text.reserve(bytes + 64);
    int inLine = 0;
    while (text.size() < bytes) {
        const int kind = r.below(100);
        if (kind < 2) {
            text += std::to_string(r.below(100000));
        } else if (kind < 30) {
            const std::string& w = Zipf(r, r.below(3) ? first : second);
            const bool latin = uchar(w[0]) < 0x80;
            if (latin)
                text += ' ';
            text += w;
            if (latin)
                text += ' ';
        } else {
            text += CommonWords()[size_t(r.below(int(CommonWords().size())))];
        }
        inLine += 2;
        if (r.below(12) == 0)
            text += r.below(3) ? "，" : "。";
        // Lines of some 35 characters, a paragraph now and then.
        if (inLine > 35) {
            text += r.below(8) == 0 ? "\n\n" : "\n";
            inLine = 0;
        }
    }
    return text;
}

}  // namespace mx::bench
