// Shader script text for the sample data.
#include "shaderscript.h"

#include <filesystem>
#include <fstream>

void ShaderScript::Add(const std::string& name, const std::vector<Stage>& stages,
                       const std::vector<std::string>& shaderLines)
{
    m_text += name + "\n{\n";
    for (const std::string& line : shaderLines)
        m_text += "\t" + line + "\n";
    // A shader without stages would end the file's parsing: it gets one default stage.
    const std::vector<Stage> drawn = stages.empty() ? std::vector<Stage>{Stage{}} : stages;
    for (const Stage& stage : drawn)
    {
        m_text += "\t{\n";
        for (const std::string& line : stage)
            m_text += "\t\t" + line + "\n";
        m_text += "\t}\n";
    }
    m_text += "}\n\n";
}

ShaderScript::Stage ShaderScript::Textured(const std::string& texture)
{
    return {"texture 0 " + texture, "cullMode none"};
}

bool ShaderScript::Save(const std::string& path) const
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out << m_text;
    return static_cast<bool>(out);
}
