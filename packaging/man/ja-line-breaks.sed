# Lets groff break a line between two Japanese characters, as Japanese text
# is set (groff 1.22 breaks only at blanks): a break point \: goes between
# every two characters of the CJK and full-width blocks, then is taken out
# again before closing punctuation, the long-vowel mark and small kana, and
# after opening brackets. Run with LC_ALL=C: the patterns are UTF-8 bytes.
:pair
s/([\xe3-\xe9][\x80-\xbf][\x80-\xbf]|\xef[\xbc-\xbd][\x80-\xbf])([\xe3-\xe9][\x80-\xbf][\x80-\xbf]|\xef[\xbc-\xbd][\x80-\xbf])/\1\\:\2/
t pair
# after 、 and 。 also before Latin text
s/(\xe3\x80[\x81\x82])([^\\])/\1\\:\2/g
# 、 。 」 』 ） ： ー ・ and small kana ぁぃぅぇぉっゃゅょ ァィゥェォッャュョ
s/\\:(\xe3\x80[\x81\x82\x8d\x8f]|\xef\xbc[\x89\x9a]|\xe3\x83[\xbc\xbb]|\xe3\x81[\x81\x83\x85\x87\x89\xa3]|\xe3\x82[\x83\x85\x87\xa1\xa3\xa5\xa7\xa9]|\xe3\x83[\x83\xa3\xa5\xa7])/\1/g
# （ 「 『
s/(\xef\xbc\x88|\xe3\x80[\x8c\x8e])\\:/\1/g
